/*
 * Shows a window for entering the login data and reports the user's choice by signals. The
 * constructor builds and translates the form, showWith fills and places it, and the buttons emit
 * what was asked for. Saving, password recovery and registration are left to the receivers.
 */
#include "client/app/SetupAssistant.h"

#include "client/app/LoginDataPage.h"
#include "client/ui/TranslateWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* text(const char* captionKey, QWidget* parent) {
    auto* label = new QLabel(captionKey, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Without a parent it is a top-level window that no widget deletes, so its creator owns it. The
// main window is kept for placing it.
SetupAssistant::SetupAssistant(QWidget* mainWindow) : QWidget(nullptr, Qt::Window), mainWindow(mainWindow) {
    setObjectName("SetupAssistentForm");
    setWindowTitle("~client_installer_welcome_wizard");
    auto* column = new QVBoxLayout(this);
    column->addWidget(text("~client_installer_welcome", this));
    column->addWidget(text("~client_installer_login", this));
    // Must come before the fields are used: the save handler and showWith read both members.
    addLoginFields(this, userNameEdit, passwordEdit);
    auto* save = new QPushButton("~client_button_save_settings", this);
    save->setObjectName("SetupAssistentSaveButton");
    save->setDefault(true);
    auto* forgotten = new QPushButton("~client_button_forgot_login", this);
    forgotten->setObjectName("SetupAssistentForgottenButton");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(forgotten);
    column->addLayout(buttons);
    column->addWidget(text("~client_installer_no_login", this));
    auto* registration = new QPushButton("~client_installer_register", this);
    registration->setObjectName("SetupAssistentRegisterButton");
    column->addWidget(registration, 0, Qt::AlignLeft);
    // Comes after the last caption is set, so that the whole form is covered.
    translateWindow(this);

    connect(save, &QPushButton::clicked, this, [this] {
        // Hidden first, so the form is gone while the receivers work; the hidden fields keep their
        // text. The other two buttons leave the window open.
        hide();
        emit loginDataEntered({userNameEdit->text(), passwordEdit->text()});
    });
    connect(forgotten, &QPushButton::clicked, this, &SetupAssistant::forgottenPasswordRequested);
    connect(registration, &QPushButton::clicked, this, &SetupAssistant::registrationRequested);
}

void SetupAssistant::showWith(const LoginData& login) {
    userNameEdit->setText(login.userName);
    passwordEdit->setText(login.password);
    // The size must be settled before centring, which uses rect(). With the main window's centre
    // at (800, 500) and a size of 400 x 300, rect().center() is (199, 149) and the window moves to
    // (601, 351).
    adjustSize();
    move(mainWindow->geometry().center() - rect().center());
    show();
    raise();
}
