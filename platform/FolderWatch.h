#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QSocketNotifier;

namespace platform {

// Watches one folder, optionally with all its sub-folders (also those created
// later), for file-name changes: entries created, deleted or renamed, moved in
// or out. Content and attribute changes are ignored. A burst of changes is
// reported as one changed() signal, emitted on the thread that owns the watch.
class FolderWatch : public QObject {
    Q_OBJECT

public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Takes effect at once when the watch is active.
    void setFolder(const QString& path, bool includeSubfolders);

    // Starts or stops watching. Starting fails (false) when the folder cannot be
    // watched, for example because it does not exist.
    bool setActive(bool active);
    bool isActive() const { return inotifyFd >= 0; }

signals:
    void changed();

private:
    bool start();
    void stop();
    bool watchTree(const QString& path);
    void unwatchTree(const QString& path);
    void unwatchAll();
    void readEvents();
    void handleEvent(int watch, quint32 mask, const QString& name);
    void reportChange();

    QString folder;
    bool includeSubfolders = false;
    int inotifyFd = -1;
    int rootWatch = -1;
    QHash<int, QString> watchedFolders;  // watch descriptor -> folder path
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer burstTimer;
};

}  // namespace platform
