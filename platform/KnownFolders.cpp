/*
 * Works out the base folders and the user name from the environment, the file system and the user
 * database, taking the first usable source in a fixed order.
 */
#include "platform/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

// Stops at one character, so the root folder "/" survives.
QString withoutTrailingSeparator(QString path) {
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    return path;
}

QString environmentPath(const char* name) {
    // A variable set to nothing counts as unset, so the next source is tried.
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString() : withoutTrailingSeparator(value);
}

}  // namespace

QString roamingAppDataRoot() {
    if (QString root = environmentPath("VELMORA_APPDATA_ROOT"); !root.isEmpty()) return root;
    if (QString root = environmentPath("XDG_DATA_HOME"); !root.isEmpty()) return root;
    return QDir::homePath() + "/.local/share";
}

QString commonAppDataRoot() {
    if (QString root = environmentPath("VELMORA_COMMON_APPDATA_ROOT"); !root.isEmpty()) return root;
    const QFileInfo spool("/var/spool/velmora-spool");
    // The shared spool folder is used only if this process can write there; otherwise the data
    // goes below the home folder.
    if (spool.isDir() && spool.isWritable()) return spool.absoluteFilePath();
    return QDir::homePath() + "/.local/state";
}

QString userName() {
    // Looks up the effective user id, so environment variables do not influence the name.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QStringLiteral("Unknown");
}

QString programFolder() { return withoutTrailingSeparator(QCoreApplication::applicationDirPath()) + '/'; }

}  // namespace platform
