#include "platform/WholeFileReplace.h"

#include <QSaveFile>

namespace platform {

bool replaceWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // write() only fills Qt's buffer: a full disk shows at flush(), which
    // commit() would not report, renaming a short file over the old one.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return true;
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
}

}  // namespace platform
