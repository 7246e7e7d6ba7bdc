#pragma once

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/ui/UserNotice.h"
#include "common/FolderLayout.h"

#include "QtPrinters.h"
#include "TestFolders.h"
#include "WidgetTestApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

// The folders of a provider "test" below a temporary folder, the shipped texts,
// and the user notices collected instead of shown.
class ImportTest : public ::testing::Test {
protected:
    ImportTest() {
        Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv");
        Localisation::setLanguage("de");
        QDir().mkpath(layout.appDataFolder);
        Log::setFolder(layout.appDataFolder);
        setUserNoticeSink([this](const QString& text) { notices << text; });
    }
    ~ImportTest() override {
        setUserNoticeSink({});
        Log::setFolder(QString());
    }

    // Writes a file below the temporary folder, creating its folder; gives its path.
    QString write(const QString& relative, const QByteArray& content = "%PDF-1.4") {
        const QString path = folders.path(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
        return path;
    }

    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString errorLog() const { return QString::fromUtf8(read(layout.appDataFolder + "errorlog.txt")); }

    TestFolders folders;
    FolderLayout layout = FolderLayout::forProvider(VELMORA_PROGRAM_DIR "/", "test");
    QStringList notices;
};
