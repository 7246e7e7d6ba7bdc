#pragma once

#include <QString>

// The user's login data for the service: the login name (an e-mail address)
// and the password, kept in Velmora.ini ([userdata] userid and password, the
// password under the password encoding).
struct LoginData {
    QString userName;
    QString password;

    // Both are needed for any exchange with the service.
    bool isComplete() const { return !userName.isEmpty() && !password.isEmpty(); }

    // Reads the file; missing keys give empty values.
    static LoginData load(const QString& velmoraIni);
    // Writes both keys; throws profile::WriteError when the file cannot be written.
    void save(const QString& velmoraIni) const;
};
