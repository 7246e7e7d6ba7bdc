#pragma once

#include <QString>

// The user's login data for the service: the login name (an e-mail address)
// and the password.
struct LoginData {
    QString userName;
    QString password;

    // Both are needed for any exchange with the service.
    bool isComplete() const { return !userName.isEmpty() && !password.isEmpty(); }
};
