#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

// Points both application-data roots and the runtime folder into a fresh
// temporary folder for the lifetime of the object, so that a test never touches
// the real user's files or a running client.
class TestFolders {
public:
    TestFolders() {
        QDir(dir.path()).mkpath("appdata");
        QDir(dir.path()).mkpath("common");
        QDir(dir.path()).mkpath("runtime");
        // Qt accepts only a runtime folder that is private to the user.
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("VELMORA_APPDATA_ROOT", qPrintable(path("appdata")), 1);
        setenv("VELMORA_COMMON_APPDATA_ROOT", qPrintable(path("common")), 1);
        setenv("XDG_RUNTIME_DIR", qPrintable(path("runtime")), 1);
    }

    // Absolute path of an entry below the temporary folder.
    QString path(const QString& relative = QString()) const {
        return relative.isEmpty() ? dir.path() : dir.filePath(relative);
    }

private:
    QTemporaryDir dir;
};
