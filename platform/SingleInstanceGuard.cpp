#include "platform/SingleInstanceGuard.h"

#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <QtDebug>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace platform {
namespace {

// Percent-encoding keeps distinct names distinct and turns every '/' into
// "%2F", so no name can lead the path out of the runtime folder.
QString lockFilePath(const QString& name) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) return QString();
    return folder + "/velmora-instance-" + QString::fromLatin1(QUrl::toPercentEncoding(name)) + ".lock";
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& name) {
    const QString path = lockFilePath(name);
    // O_CLOEXEC: a program started by this one must not inherit (and keep) the lock.
    if (!path.isEmpty()) lockFd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        qWarning("Single-instance lock file for \"%ls\" cannot be created", qUtf16Printable(name));
        first = true;
        return;
    }
    first = ::flock(lockFd, LOCK_EX | LOCK_NB) == 0;
    if (!first && errno != EWOULDBLOCK) {
        qWarning("Single-instance lock for \"%ls\" cannot be taken", qUtf16Printable(name));
        first = true;
    }
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (lockFd >= 0) ::close(lockFd);
}

}  // namespace platform
