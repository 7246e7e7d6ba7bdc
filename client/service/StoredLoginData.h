#pragma once

#include "client/service/PasswordKeyring.h"
#include "client/service/StoredPassword.h"
#include "common/LoginData.h"

// The login data of Velmora.ini: the login name in [userdata] userid, the
// password in the desktop's keyring, or encoded in [userdata] password where no
// keyring answers and the user agreed.
namespace storedlogin {

// Missing keys give empty values, as does a keyring that does not answer now.
LoginData load(const QString& velmoraIni, const PasswordKeyring& keyring);
// Stores the login data. False, with nothing changed, when the keyring does
// not answer and the password may not go into the file. Throws
// profile::WriteError when Velmora.ini cannot be written.
bool save(const QString& velmoraIni, const LoginData& login, const PasswordKeyring& keyring, FileFallback fallback);
// Where the stored password is kept.
PasswordPlace passwordPlace(const QString& velmoraIni);
// The password encoding of the file holds Latin-1 characters only; a login
// password is refused at entry unless it fits, wherever it would be kept.
bool isStorable(const QString& password);

}  // namespace storedlogin
