#include "platform/FolderWatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

namespace platform {
namespace {

// Changes arriving within this time after the first one make up one burst.
constexpr int burstMs = 80;

constexpr quint32 nameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr quint32 watchMask = nameChanges | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool isInTree(const QString& path, const QString& top) { return path == top || path.startsWith(top + '/'); }

}  // namespace

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {
    burstTimer.setSingleShot(true);
    burstTimer.setInterval(burstMs);
    connect(&burstTimer, &QTimer::timeout, this, &FolderWatch::changed);
}

FolderWatch::~FolderWatch() { stop(); }

void FolderWatch::setFolder(const QString& path, bool withSubfolders) {
    const bool wasActive = isActive();
    stop();
    folder = QDir::cleanPath(path);
    includeSubfolders = withSubfolders;
    if (wasActive) start();
}

bool FolderWatch::setActive(bool active) {
    if (!active) {
        stop();
        return true;
    }
    return isActive() || start();
}

bool FolderWatch::start() {
    inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd < 0) return false;
    if (folder.isEmpty() || !watchTree(folder)) {
        stop();
        return false;
    }
    notifier = std::make_unique<QSocketNotifier>(inotifyFd, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &FolderWatch::readEvents);
    return true;
}

void FolderWatch::stop() {
    burstTimer.stop();
    notifier.reset();
    watchedFolders.clear();
    rootWatch = -1;
    if (inotifyFd >= 0) ::close(inotifyFd);  // closing drops every watch of the instance
    inotifyFd = -1;
}

// Watches the folder and, with sub-folders, everything below it. The folder is
// watched before it is listed, so a sub-folder created meanwhile is seen either
// by the listing or as an event.
bool FolderWatch::watchTree(const QString& path) {
    const bool isRoot = path == folder;
    const quint32 mask = isRoot ? watchMask : watchMask | IN_DONT_FOLLOW;
    const int watch = inotify_add_watch(inotifyFd, QFile::encodeName(path).constData(), mask);
    if (watch < 0) return false;
    watchedFolders.insert(watch, path);
    if (isRoot) rootWatch = watch;
    if (!includeSubfolders) return true;

    QDirIterator subfolders(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    while (subfolders.hasNext()) watchTree(subfolders.next());
    return true;
}

void FolderWatch::unwatchTree(const QString& path) {
    for (auto entry = watchedFolders.begin(); entry != watchedFolders.end();) {
        if (isInTree(entry.value(), path)) {
            inotify_rm_watch(inotifyFd, entry.key());
            entry = watchedFolders.erase(entry);
        } else {
            ++entry;
        }
    }
}

void FolderWatch::unwatchAll() {
    unwatchTree(folder);
    rootWatch = -1;
}

void FolderWatch::readEvents() {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = ::read(inotifyFd, buffer, sizeof buffer);
        if (length <= 0) return;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            handleEvent(event->wd, event->mask, name);
            offset += sizeof(inotify_event) + event->len;
        }
    }
}

void FolderWatch::handleEvent(int watch, quint32 mask, const QString& name) {
    if (mask & IN_Q_OVERFLOW) {
        // Events were lost, possibly sub-folders created: watch the tree afresh.
        unwatchAll();
        watchTree(folder);
        reportChange();
        return;
    }
    if (!watchedFolders.contains(watch)) return;  // a watch already given up
    if (mask & IN_IGNORED) {
        watchedFolders.remove(watch);
        return;
    }
    if (watch == rootWatch && (mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
        // The folder itself is gone from its path; what remains is no longer the watched folder.
        unwatchAll();
        reportChange();
        return;
    }
    if (!(mask & nameChanges)) return;

    reportChange();
    if (includeSubfolders && (mask & IN_ISDIR)) {
        const QString path = watchedFolders.value(watch) + '/' + name;
        // A folder moved within the tree arrives as moved-from, then moved-to:
        // its watches are dropped and set up again under the new path.
        if (mask & (IN_DELETE | IN_MOVED_FROM)) unwatchTree(path);
        if (mask & (IN_CREATE | IN_MOVED_TO)) watchTree(path);
    }
}

void FolderWatch::reportChange() {
    // Not restarted by later changes, so a steady stream still yields a signal per burst interval.
    if (!burstTimer.isActive()) burstTimer.start();
}

}  // namespace platform
