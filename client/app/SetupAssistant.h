#pragma once

#include "common/LoginData.h"

#include <QWidget>

class QLineEdit;

// The setup assistant: welcomes the user and asks for the login data of the
// service account, or leads to the registration.
class SetupAssistant : public QWidget {
    Q_OBJECT
public:
    explicit SetupAssistant(QWidget* mainWindow);

    // Shows the assistant centred on the main window with the login data given.
    void showWith(const LoginData& login);

signals:
    // The save button: the assistant is hidden and the login data are to be saved.
    void loginDataEntered(const LoginData& login);
    void registrationRequested();
    void forgottenPasswordRequested();

private:
    QWidget* mainWindow;
    QLineEdit* userNameEdit;
    QLineEdit* passwordEdit;
};
