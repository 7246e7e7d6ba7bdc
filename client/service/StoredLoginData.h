#pragma once

#include "client/service/PasswordKeyring.h"
#include "common/LoginData.h"

// The login data of Velmora.ini: the login name in [userdata] userid, the
// password in the desktop's keyring, or encoded in [userdata] password where no
// keyring answers.
namespace storedlogin {

// Missing keys give empty values, as does a keyring that does not answer now.
LoginData load(const QString& velmoraIni, const PasswordKeyring& keyring);
// Throws profile::WriteError when Velmora.ini cannot be written.
void save(const QString& velmoraIni, const LoginData& login, const PasswordKeyring& keyring);

}  // namespace storedlogin
