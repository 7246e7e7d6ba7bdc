#include "platform/PrivateFolderInSharedTree.h"

#include "platform/FileDescriptor.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {
namespace {

constexpr mode_t sharedMode = S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX;  // 1777
constexpr mode_t privateMode = S_IRWXU;                               // 0700

using Folder = FileDescriptor;

// Opens the level `name` in parent, creating it when missing, and gives it
// `mode` when this user owns it. The mode is set explicitly, as the umask
// clears bits of the one given to mkdir. Returns the open level, or -1.
Folder openLevel(const Folder& parent, const QByteArray& name, mode_t mode, bool mustBeOwn) {
    if (::mkdirat(parent, name.constData(), mode) != 0 && errno != EEXIST) return Folder(-1);
    Folder level(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (level < 0 || ::fstat(level, &status) != 0) return Folder(-1);
    const bool own = status.st_uid == ::geteuid();
    if (mustBeOwn && !own) return Folder(-1);
    if (own && (status.st_mode & 07777) != mode && ::fchmod(level, mode) != 0) return Folder(-1);
    return level;
}

}  // namespace

QString createPrivateFolderInSharedTree(const QString& root, const QString& relativePath) {
    if (!QDir().mkpath(root)) return root;
    Folder folder(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder < 0) return root;
    const QStringList levels = relativePath.split('/', Qt::SkipEmptyParts);
    QString path = QDir::cleanPath(root);
    for (qsizetype index = 0; index < levels.size(); ++index) {
        path += '/' + levels[index];
        const bool last = index == levels.size() - 1;
        folder = openLevel(folder, QFile::encodeName(levels[index]), last ? privateMode : sharedMode, last);
        if (folder < 0) return path;
    }
    return {};
}

}  // namespace platform
