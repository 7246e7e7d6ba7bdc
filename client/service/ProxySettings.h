#pragma once

#include "client/service/PasswordKeyring.h"
#include "client/service/StoredPassword.h"

#include <QList>
#include <QString>

#include <optional>

// The kinds of proxy a user can choose; stored as "1", "2" and "3".
enum class ProxyType {
    Unset,  // no kind chosen (or an unknown value): the client connects directly
    Http,   // a tunnel through an HTTP proxy
    Socks4,
    Socks5,
};

// What is wrong with one entered value, for the proxy page to show beside it.
struct ProxySettingsProblem {
    enum class Field { Host, Port, Password };
    Field field;
    QString message;

    bool operator==(const ProxySettingsProblem&) const = default;
};

// The user's proxy settings, section proxy_settings of Velmora.ini: whether a
// proxy is used at all, whether it is the desktop's proxy, and the proxy the
// user entered. The password is kept in the desktop's keyring; where no keyring
// answers and the user agreed, it is kept in Velmora.ini under the password
// encoding (the file is readable by its owner only). A key beside it says which
// of the two holds it.
struct ProxySettings {
    bool active = true;      // false: connect directly, whatever the other values say
    bool autoconfig = true;  // take the desktop's proxy when it has one
    ProxyType type = ProxyType::Unset;
    QString host;
    QString port;  // the entered text; only all digits are stored
    QString user;
    QString password;  // never stored for SOCKS4, which has no password

    bool operator==(const ProxySettings&) const = default;

    // Missing keys give the defaults; a password the keyring cannot be asked
    // for and Velmora.ini does not hold is empty.
    static ProxySettings load(const QString& velmoraIni, const PasswordKeyring& keyring);
    // Where the stored proxy password is kept.
    static PasswordPlace passwordPlace(const QString& velmoraIni);
    // Writes every key. False, with nothing changed, when the keyring does not
    // answer and the password may not go into the file. Throws
    // profile::WriteError when Velmora.ini cannot be written.
    bool save(const QString& velmoraIni, const PasswordKeyring& keyring, FileFallback fallback) const;

    // The entered port as a number: all digits, from 1 to 65535.
    std::optional<int> portNumber() const;

    // The entered values that cannot work, in the order of the page; empty
    // when there are none. The host is needed only while the proxy the user
    // entered is in use.
    QList<ProxySettingsProblem> problems() const;

    // The stored form of the type: "1", "2", "3", or empty.
    static QString typeText(ProxyType type);
    static ProxyType typeFromText(const QString& text);
};
