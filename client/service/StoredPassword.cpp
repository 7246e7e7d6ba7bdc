/*
 * Keeps one password either in the desktop keyring or encoded in the profile file. The marker
 * entry decides which: write() sets it, and read() and place() follow it without trying the other
 * place.
 */
#include "client/service/StoredPassword.h"

#include "common/PasswordEncoding.h"
#include "common/ProfileFile.h"

#include <QFileInfo>

QString StoredPassword::keyringKey(const QString& velmoraIni) const {
    // The absolute file path keeps the entries of different profile files apart.
    return section + u'/' + key + u'@' + QFileInfo(velmoraIni).absoluteFilePath();
}

QString StoredPassword::read(const QString& velmoraIni, const PasswordKeyring& keyring) const {
    // Any marker but "1", a missing one included, means the file.
    if (profile::readString(velmoraIni, section, keyringMarker) != u"1")
        return password::decode(profile::readString(velmoraIni, section, key));
    const PasswordKeyring::Entry entry = keyring.read(keyringKey(velmoraIni));
    return entry.status == PasswordKeyring::Status::Found ? entry.password : QString();
}

PasswordPlace StoredPassword::place(const QString& velmoraIni) const {
    if (profile::readString(velmoraIni, section, keyringMarker) == u"1") return PasswordPlace::Keyring;
    return profile::readString(velmoraIni, section, key).isEmpty() ? PasswordPlace::Nowhere : PasswordPlace::File;
}

bool StoredPassword::write(const QString& velmoraIni, const QString& password, const PasswordKeyring& keyring,
                           FileFallback fallback) const {
    const QString entryKey = keyringKey(velmoraIni);
    const bool inKeyring = !password.isEmpty() && keyring.write(entryKey, password);
    // Leaves before anything is removed or written, so the earlier password stays. An empty
    // password is not refused; it clears the stored one.
    if (!inKeyring && !password.isEmpty() && fallback == FileFallback::Refused) return false;
    // An entry left in the keyring is never read again; it goes where it can.
    if (!inKeyring) keyring.remove(entryKey);
    // Emptied when the keyring took the password, so no older copy stays in the file.
    profile::writeString(velmoraIni, section, key, inKeyring ? QString() : password::encode(password));
    profile::writeString(velmoraIni, section, keyringMarker, inKeyring ? "1" : "0");
    return true;
}
