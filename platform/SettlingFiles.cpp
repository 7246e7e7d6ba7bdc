/*
 * Remembers for each path how the file last looked and since when. hasSettled restarts that time
 * on a difference and marks the entry; forgetOthers drops unmarked entries and clears the other
 * marks, so a waiting file must be asked about in every pass to keep its time.
 */
#include "platform/SettlingFiles.h"

namespace platform {

namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

SettlingFiles::Duration SettlingFiles::configuredTime() {
    bool isNumber = false;
    const int ms = qEnvironmentVariableIntValue("VELMORA_SPOOL_SETTLING_MS", &isNumber);
    // With 0 a file counts as settled at the first look; a negative number gives the default.
    return isNumber && ms >= 0 ? Duration(ms) : defaultSettlingTime;
}

bool SettlingFiles::Look::operator==(const Look& other) const {
    return device == other.device && inode == other.inode && size == other.size && sameTime(modified, other.modified) &&
           sameTime(changed, other.changed);
}

bool SettlingFiles::hasSettled(const QByteArray& path, const struct stat& file) {
    const auto now = std::chrono::steady_clock::now();
    const Look look{file.st_dev, file.st_ino, file.st_size, file.st_mtim, file.st_ctim};
    auto entry = entries.find(path);
    // With 10000 ms, a file first seen at 0 s and found changed at 4 s settles at 14 s.
    if (entry == entries.end() || !(entry->look == look)) entry = entries.insert(path, Entry{look, now, true});
    entry->asked = true;
    return now - entry->since >= settlingTime;
}

void SettlingFiles::forgetOthers() {
    for (auto entry = entries.begin(); entry != entries.end();) {
        if (entry->asked) {
            entry->asked = false;
            ++entry;
        } else {
            entry = entries.erase(entry);
        }
    }
}

}  // namespace platform
