#include "client/service/StoredLoginData.h"

#include "client/service/StoredPassword.h"
#include "common/ProfileFile.h"

namespace {

const QString section = QStringLiteral("userdata");
const StoredPassword loginPassword{section, QStringLiteral("password"), QStringLiteral("password_in_keyring")};

}  // namespace

namespace storedlogin {

LoginData load(const QString& velmoraIni, const PasswordKeyring& keyring) {
    return {profile::readString(velmoraIni, section, "userid"), loginPassword.read(velmoraIni, keyring)};
}

void save(const QString& velmoraIni, const LoginData& login, const PasswordKeyring& keyring) {
    profile::writeString(velmoraIni, section, "userid", login.userName);
    loginPassword.write(velmoraIni, login.password, keyring);
}

}  // namespace storedlogin
