/*
 * Provides the login form and the page around it. addLoginFields creates the two inputs and hands
 * them back through its reference parameters, so a form can keep its own pointers. The page itself
 * stores nothing: login data are put in and read out by its owner, and the password's place is
 * shown as told.
 */
#include "client/app/LoginDataPage.h"

#include "client/base/Localisation.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The form must already have a box layout: the cast is unchecked, and without a layout the call
// would go through a null pointer.
void addLoginFields(QWidget* form, QLineEdit*& userName, QLineEdit*& password) {
    auto* fields = new QFormLayout;
    userName = new QLineEdit(form);
    userName->setObjectName("UserNameEdit");
    password = new QLineEdit(form);
    password->setObjectName("PasswordEdit");
    password->setEchoMode(QLineEdit::Password);
    fields->addRow("~client_label_email", userName);
    fields->addRow("~client_label_password", password);
    static_cast<QBoxLayout*>(form->layout())->addLayout(fields);
}

LoginDataPage::LoginDataPage(QWidget* parent) : QWidget(parent) {
    setObjectName("AppMenuPageLoginData");
    auto* column = new QVBoxLayout(this);
    auto* box = new QGroupBox("~client_header_login", this);
    auto* boxColumn = new QVBoxLayout(box);
    // Comes after boxColumn, which installs itself as the box's layout, and before the label, so
    // the fields stand above it.
    addLoginFields(box, userNameEdit, passwordEdit);
    passwordPlaceLabel = new QLabel(box);
    passwordPlaceLabel->setObjectName("PasswordPlaceLabel");
    passwordPlaceLabel->setWordWrap(true);
    boxColumn->addWidget(passwordPlaceLabel);
    auto* forgotten = new QPushButton("~client_button_forgot_login", box);
    forgotten->setObjectName("ForgottenPasswordButton");
    boxColumn->addWidget(forgotten, 0, Qt::AlignLeft);
    column->addWidget(box);
    column->addStretch();
    connect(forgotten, &QPushButton::clicked, this, &LoginDataPage::forgottenPasswordRequested);
}

void LoginDataPage::showLoginData(const LoginData& login) {
    userNameEdit->setText(login.userName);
    passwordEdit->setText(login.password);
}

// Nowhere empties the label, so no earlier statement about a place remains.
void LoginDataPage::showPasswordPlace(PasswordPlace place, const QString& velmoraIni) {
    switch (place) {
        case PasswordPlace::Nowhere: passwordPlaceLabel->clear(); break;
        case PasswordPlace::Keyring:
            passwordPlaceLabel->setText(Localisation::text("client_text_password_in_keyring"));
            break;
        case PasswordPlace::File:
            passwordPlaceLabel->setText(Localisation::format("client_text_password_in_file", {velmoraIni}));
            break;
    }
}

// Returns the texts as typed, without trimming; the braces rely on LoginData declaring the user
// name first.
LoginData LoginDataPage::loginData() const { return {userNameEdit->text(), passwordEdit->text()}; }
