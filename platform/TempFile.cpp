#include "platform/TempFile.h"

#include <QDir>
#include <QFile>

#include <unistd.h>
#include <cstdlib>

namespace platform {

QString createTempFile(const QString& folder, const QString& prefix) {
    if (folder.isEmpty()) return QString();
    // A separator in the prefix must not lead the file out of the folder.
    QString namePrefix = prefix.left(3);
    namePrefix.replace('/', '_').replace(QChar(0), '_');

    const QString suffix = QStringLiteral(".tmp");
    QByteArray pattern = QFile::encodeName(QDir(folder).filePath(namePrefix + "XXXXXX" + suffix));
    const int fd = ::mkstemps(pattern.data(), int(suffix.size()));
    if (fd < 0) return QString();
    ::close(fd);
    return QFile::decodeName(pattern);
}

}  // namespace platform
