/*
 * Reads and writes the login data in [userdata], encoding the password on saving and decoding it
 * on loading.
 */
#include "common/LoginData.h"

#include "common/PasswordEncoding.h"
#include "common/ProfileFile.h"

LoginData LoginData::load(const QString& velmoraIni) {
    return {profile::readString(velmoraIni, "userdata", "userid"),
            password::decode(profile::readString(velmoraIni, "userdata", "password"))};
}

void LoginData::save(const QString& velmoraIni) const {
    // Each call rewrites the file, and its WriteError reaches the caller.
    profile::writeString(velmoraIni, "userdata", "userid", userName);
    profile::writeString(velmoraIni, "userdata", "password", password::encode(password));
}
