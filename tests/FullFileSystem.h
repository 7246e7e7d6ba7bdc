#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>

// A small memory file system mounted at a folder below a test's temporary
// folder and filled to its last byte, so that every write there fails as on
// a full disk or quota. Mounting needs root: available() is false otherwise,
// and the test skips. Unmounted when the object goes.
class FullFileSystem {
public:
    explicit FullFileSystem(const QString& folder) : folder(folder) {
        QDir().mkpath(folder);
        if (::geteuid() != 0 || ::mount("tmpfs", qPrintable(folder), "tmpfs", 0, "size=8m,mode=0700") != 0) return;
        mounted = true;
    }
    ~FullFileSystem() {
        if (mounted) ::umount2(qPrintable(folder), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool available() const { return mounted; }

    // Takes the free space away; files created before keep their content.
    void fill() {
        QFile filler(folder + "/.filler");
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return;
        for (const qint64 size : {qint64(4096), qint64(1)}) {
            const QByteArray block(size, '\0');
            while (freeBytes() >= size && filler.write(block) == size) {
            }
        }
    }
    void empty() { QFile::remove(folder + "/.filler"); }

private:
    qint64 freeBytes() const {
        struct statvfs info {};
        return ::statvfs(qPrintable(folder), &info) == 0 ? qint64(info.f_bavail) * qint64(info.f_frsize) : 0;
    }

    QString folder;
    bool mounted = false;
};
