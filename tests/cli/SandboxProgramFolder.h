#pragma once

#include "common/LoginData.h"
#include "common/PasswordEncoding.h"
#include "common/ProfileFile.h"

#include "ProcessTestSupport.h"

#include <QFile>
#include <QString>

// A program folder of its own with velmora-cli and the built res/, whose
// provider configuration (the shipped example, which names the sandbox on its
// usual port) names the sandbox at serviceUrl. False when global.ini cannot be
// written.
inline bool installCliForSandbox(const QString& programFolder, const QString& serviceUrl) {
    const QString built = QStringLiteral(VELMORA_PROGRAM_DIR);
    copyFolder(built + "/res", programFolder + "/res");
    copyProgram(built + "/velmora-cli", programFolder + "/velmora-cli");
    QByteArray config = readFile(built + "/res/global.ini");
    config.replace("https://127.0.0.1:8443", serviceUrl.toUtf8());
    QFile global(programFolder + "/res/global.ini");
    return global.open(QIODevice::WriteOnly | QIODevice::Truncate) && global.write(config) == config.size();
}

// The login data as Velmora.ini keeps them where no keyring answers: the
// password encoded in the file.
inline void writeLoginDataWithoutKeyring(const QString& velmoraIni, const LoginData& login) {
    profile::writeString(velmoraIni, "userdata", "userid", login.userName);
    profile::writeString(velmoraIni, "userdata", "password", password::encode(login.password));
}
