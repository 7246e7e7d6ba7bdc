/*
 * Joins the login name, kept in the profile file, with the password, whose place StoredPassword
 * chooses. Both sides use the same section, and the functions hold no state of their own.
 */
#include "client/service/StoredLoginData.h"

#include "client/service/StoredPassword.h"
#include "common/PasswordEncoding.h"
#include "common/ProfileFile.h"

namespace {

const QString section = QStringLiteral("userdata");
// Must stay below section: constants in one file are initialised in order, and this one copies it.
const StoredPassword loginPassword{section, QStringLiteral("password"), QStringLiteral("password_in_keyring")};

}  // namespace

namespace storedlogin {

LoginData load(const QString& velmoraIni, const PasswordKeyring& keyring) {
    return {profile::readString(velmoraIni, section, "userid"), loginPassword.read(velmoraIni, keyring)};
}

bool save(const QString& velmoraIni, const LoginData& login, const PasswordKeyring& keyring, FileFallback fallback) {
    // Password first, so that a refusal leaves the old login name in place.
    if (!loginPassword.write(velmoraIni, login.password, keyring, fallback)) return false;
    profile::writeString(velmoraIni, section, "userid", login.userName);
    return true;
}

PasswordPlace passwordPlace(const QString& velmoraIni) { return loginPassword.place(velmoraIni); }

bool isStorable(const QString& password) { return password::isEncodable(password); }

}  // namespace storedlogin
