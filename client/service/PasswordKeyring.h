#pragma once

#include <QString>

#include <optional>

// Passwords kept in the desktop's keyring (the Secret Service of the session,
// through QtKeychain), each under a key of the caller's choosing. Where no
// keyring answers (no session bus, no keyring service, a refusal), every call
// says so at once and nothing is stored: the caller keeps the password another
// way. Calls block the calling thread until the keyring answers; they need a
// Qt application object on that thread and report the keyring as unreachable
// without one.
class PasswordKeyring {
public:
    // service names the program to the keyring (the entries' group); the
    // client's and velmora-cli's entries are the same ones.
    explicit PasswordKeyring(QString service = QStringLiteral("Velmora"));

    enum class Status {
        Found,
        NotFound,     // the keyring answered: it holds nothing under the key
        Unreachable,  // no keyring answered, or it refused
    };
    struct Entry {
        Status status = Status::Unreachable;
        QString password;  // when Found
    };

    Entry read(const QString& key) const;
    // True when the keyring holds the password now.
    bool write(const QString& key, const QString& password) const;
    // True when the keyring holds nothing under the key now.
    bool remove(const QString& key) const;

private:
    QString service;
};
