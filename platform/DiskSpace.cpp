#include "platform/DiskSpace.h"

#include <QStorageInfo>

namespace platform {

namespace {

// Below this the next letter or page may not fit any more.
constexpr qint64 roomNeeded = 4 * 1024 * 1024;

}  // namespace

QString fullFolder(const QStringList& folders) {
    for (const QString& folder : folders) {
        // bytesAvailable() is what this user may still write: quotas included.
        const QStorageInfo storage(folder);
        if (storage.isValid() && storage.bytesAvailable() < roomNeeded) return folder;
    }
    return QString();
}

}  // namespace platform
