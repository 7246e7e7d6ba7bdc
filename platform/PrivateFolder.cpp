/*
 * Makes folders with mode 0700 under two different rules. createPrivateFolder walks down from the
 * root and accepts an existing folder of another owner, while privateTempFolder insists on
 * ownership through isOwnPrivateFolder and otherwise turns to mkdtemp.
 */
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

constexpr mode_t privateMode = 0700;

// A folder of the user that nobody else can enter, made so when it is the user's.
bool isOwnPrivateFolder(const QByteArray& path) {
    struct stat info {};
    // lstat looks at a symbolic link itself, so a link fails S_ISDIR even when it leads to a
    // folder of the user. This must come before chmod, which follows links.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    return (info.st_mode & 0777) == privateMode || ::chmod(path.constData(), privateMode) == 0;
}

}  // namespace

bool createPrivateFolder(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    const QStringList parts = absolute.split('/', Qt::SkipEmptyParts);
    QString current;
    for (const QString& part : parts) {
        current += '/' + part;
        const QByteArray name = QFile::encodeName(current);
        // For /a/b this makes /a, then /a/b. EEXIST also covers a plain file of that name, which
        // the stat below or the next mkdir turns down.
        if (::mkdir(name.constData(), privateMode) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    const QByteArray name = QFile::encodeName(absolute);
    if (::stat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if ((info.st_mode & 0777) != privateMode && info.st_uid == ::geteuid()) ::chmod(name.constData(), privateMode);
    return true;
}

QString privateTempFolder() {
    const QString system = QDir::cleanPath(QDir::tempPath());
    const QString own = system + QStringLiteral("/velmora-%1").arg(::geteuid());
    const QByteArray ownName = QFile::encodeName(own);
    ::mkdir(ownName.constData(), privateMode);
    if (isOwnPrivateFolder(ownName)) return own + '/';
    // Somebody else holds the name: a folder of this process's own instead.
    QByteArray pattern = ownName + "-XXXXXX";
    // mkdtemp writes the unique name into pattern itself.
    if (!::mkdtemp(pattern.data())) return {};
    return QFile::decodeName(pattern) + '/';
}

}  // namespace platform
