#pragma once

#include "client/service/StoredPassword.h"
#include "common/LoginData.h"

#include <QWidget>

class QLabel;
class QLineEdit;

// The login data page of the application menu (AppMenuPageLoginData): the
// e-mail address and the password of the user's account at the service.
class LoginDataPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginDataPage(QWidget* parent = nullptr);

    void showLoginData(const LoginData& login);
    LoginData loginData() const;
    // Says in words where the stored password is kept (velmoraIni names the file).
    void showPasswordPlace(PasswordPlace place, const QString& velmoraIni);

signals:
    void forgottenPasswordRequested();

private:
    QLineEdit* userNameEdit;
    QLineEdit* passwordEdit;
    QLabel* passwordPlaceLabel;
};

// The fields of a login form: the e-mail address and the password, named as
// the windows' tests and translations expect.
void addLoginFields(QWidget* form, QLineEdit*& userName, QLineEdit*& password);
