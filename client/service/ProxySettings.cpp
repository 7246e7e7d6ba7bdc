/*
 * Loads, checks and stores the proxy section of Velmora.ini. save does not call problems, so a
 * caller that wants bad entries held back has to ask for them first. portNumber is the one strict
 * reading of the port text, used by the check here and when the proxy is chosen. The password
 * takes its own way through StoredPassword, which deals with keyring and file, while the other
 * values are plain keys.
 */
#include "client/service/ProxySettings.h"

#include "client/service/StoredPassword.h"
#include "common/PasswordEncoding.h"
#include "common/ProfileFile.h"

namespace {

// Must stay above proxyPassword, whose initializer uses it: globals of one file are initialized in
// the order they are written.
const QString section = QStringLiteral("proxy_settings");
const StoredPassword proxyPassword{section, QStringLiteral("proxy_password"),
                                   QStringLiteral("proxy_password_in_keyring")};

// What the proxy page says about values that cannot work.
const QString hostMissingText = QStringLiteral("Bitte geben Sie die Adresse des Proxyservers an.");
const QString hostInvalidText = QStringLiteral(
    "„%1“ ist keine gültige Adresse für den Proxyserver. Geben Sie einen Rechnernamen oder eine IP-Adresse an, "
    "ohne Leerzeichen, ohne „http://“ und ohne Port.");
const QString portNotDigitsText = QStringLiteral("Der Port des Proxyservers darf nur aus Ziffern bestehen.");
const QString portRangeText = QStringLiteral("Der Port des Proxyservers muss zwischen 1 und 65535 liegen.");
const QString passwordNotStorableText =
    QStringLiteral("Das Passwort für den Proxyserver enthält Zeichen, die nicht gespeichert werden können.");

// Accepts ASCII digits only, where QChar::isDigit would also take those of other scripts. Empty
// text is false, so callers test for an empty port themselves.
bool isAllDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A host name (labels of letters, digits and hyphens between dots, letters of
// any script), an IPv4 address, or an IPv6 address without brackets.
bool isHostText(const QString& host) {
    // DNS allows 253 characters for a whole name and, checked below, 63 for one label.
    if (host.size() > 253) return false;
    // Neither a host name nor an IPv4 address can hold a colon, so one colon is enough to judge
    // the text as IPv6. Dots stay allowed for an IPv4 tail.
    if (host.contains(u':')) {
        for (QChar c : host)
            if (!(c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f') || c == u':' || c == u'.')) return false;
        // Turns away a name with a port that happens to use hex digits only, such as "cafe:80",
        // which has a single colon.
        return host.count(u':') >= 2;
    }
    for (const QString& label : host.split(u'.')) {
        // An empty label comes from a leading, trailing or doubled dot: "a..b" splits into "a", ""
        // and "b".
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-')) return false;
        for (QChar c : label)
            if (!c.isLetterOrNumber() && c != u'-') return false;
    }
    return true;
}

}  // namespace

QString ProxySettings::typeText(ProxyType type) {
    switch (type) {
        case ProxyType::Http: return QStringLiteral("1");
        case ProxyType::Socks4: return QStringLiteral("2");
        case ProxyType::Socks5: return QStringLiteral("3");
        case ProxyType::Unset: break;
    }
    return QString();
}

// Has to stay the inverse of typeText, or a saved type would load as a different one.
ProxyType ProxySettings::typeFromText(const QString& text) {
    if (text == u"1") return ProxyType::Http;
    if (text == u"2") return ProxyType::Socks4;
    if (text == u"3") return ProxyType::Socks5;
    return ProxyType::Unset;
}

ProxySettings ProxySettings::load(const QString& velmoraIni, const PasswordKeyring& keyring) {
    ProxySettings settings;
    // Any stored value other than "1" switches the setting off.
    settings.active = profile::readString(velmoraIni, section, "active", "1") == u"1";
    settings.autoconfig = profile::readString(velmoraIni, section, "autoconfig", "1") == u"1";
    settings.type = typeFromText(profile::readString(velmoraIni, section, "type"));
    settings.host = profile::readString(velmoraIni, section, "host");
    settings.port = profile::readString(velmoraIni, section, "port");
    settings.user = profile::readString(velmoraIni, section, "proxy_userid");
    settings.password = proxyPassword.read(velmoraIni, keyring);
    return settings;
}

PasswordPlace ProxySettings::passwordPlace(const QString& velmoraIni) { return proxyPassword.place(velmoraIni); }

bool ProxySettings::save(const QString& velmoraIni, const PasswordKeyring& keyring, FileFallback fallback) const {
    // The password goes first because it is the step that can be refused; returning here leaves
    // the other keys as they were. For SOCKS4 an empty password is passed on in place of the
    // entered one.
    if (!proxyPassword.write(velmoraIni, type == ProxyType::Socks4 ? QString() : password, keyring, fallback))
        return false;
    profile::writeString(velmoraIni, section, "active", active ? "1" : "0");
    profile::writeString(velmoraIni, section, "autoconfig", autoconfig ? "1" : "0");
    profile::writeString(velmoraIni, section, "type", typeText(type));
    profile::writeString(velmoraIni, section, "host", host);
    // Only the digits are checked: "80a" is stored as empty, while "70000" is kept and later
    // rejected by portNumber.
    profile::writeString(velmoraIni, section, "port", isAllDigits(port) ? port : QString());
    profile::writeString(velmoraIni, section, "proxy_userid", user);
    return true;
}

std::optional<int> ProxySettings::portNumber() const {
    // The length limit keeps toInt within range; it also refuses "000080", although "00080" still
    // gives 80.
    if (!isAllDigits(port) || port.size() > 5) return std::nullopt;
    const int number = port.toInt();
    return number >= 1 && number <= 65535 ? std::optional(number) : std::nullopt;
}

QList<ProxySettingsProblem> ProxySettings::problems() const {
    using Field = ProxySettingsProblem::Field;
    QList<ProxySettingsProblem> found;
    // A missing host matters only while the entered proxy is active, but a host that was entered
    // is checked in any case.
    if (host.isEmpty()) {
        if (active && !autoconfig) found.append({Field::Host, hostMissingText});
    } else if (!isHostText(host)) {
        found.append({Field::Host, hostInvalidText.arg(host)});
    }
    // At most one message for the port: "80a" fails on its characters, "70000" on its range. An
    // empty port is no problem, as the type's usual port is used then.
    if (!port.isEmpty() && !isAllDigits(port))
        found.append({Field::Port, portNotDigitsText});
    else if (!port.isEmpty() && !portNumber())
        found.append({Field::Port, portRangeText});
    // Skipped for SOCKS4, since save does not store the entered password for that type.
    if (type != ProxyType::Socks4 && !password::isEncodable(password))
        found.append({Field::Password, passwordNotStorableText});
    return found;
}
