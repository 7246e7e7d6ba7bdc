#pragma once

#include "client/core/Log.h"
#include "client/store/Database.h"
#include "client/store/SchemaMigration.h"

#include "TestFolders.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// Sends the debug and error logs into a folder of their own for its lifetime,
// with the debug log switched on.
class LogCapture {
public:
    explicit LogCapture(const QString& folder) : folder(folder + '/') {
        Log::setFolder(this->folder);
        Log::setDebugEnabled(true);
    }
    ~LogCapture() {
        Log::setDebugEnabled(false);
        Log::setFolder(QString());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages written so far, without their time stamps.
    QStringList debugMessages() const { return messages("debuglog.txt"); }
    QStringList errorMessages() const { return messages("errorlog.txt"); }

private:
    QStringList messages(const QString& fileName) const {
        QFile file(folder + fileName);
        if (!file.open(QIODevice::ReadOnly)) return {};
        static const QRegularExpression stamp(R"(^\d{4}-\d\d-\d\d( \d\d:\d\d:\d\d\.\d{3})?: )");
        QStringList result;
        for (const QString& line : QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts))
            result << QString(line).remove(stamp);
        return result;
    }

    QString folder;
};

// A current main.db in a temporary folder, the logs beside it, and the user
// notices collected instead of shown.
class MailingStoreTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString dbPath = folders.path("main.db");
    Database db = currentDatabase(dbPath, folders.path("Velmora.ini"));
    LogCapture logs{folders.path("logs")};
    QStringList notices;
    std::function<void(const QString&)> showNotice = [this](const QString& text) { notices << text; };

    // The columns of the mailing, each as its SQL literal (quote()), which tells
    // the stored kind apart: 5, 89.5, 'text', NULL.
    QStringList storedColumns(qint64 id, const QStringList& columns) {
        QStringList quoted;
        for (const QString& column : columns) quoted << "quote(" + column + ")";
        db.addIntegerParameter(":Id", id);
        const QueryResult row = db.query("SELECT " + quoted.join(", ") + " FROM Mailings WHERE Id = :Id");
        QStringList values;
        for (int i = 0; !row.eof() && i < columns.size(); ++i) values << row.columnText(i);
        return values;
    }

    // Whether another connection could start writing at once, that is, whether
    // no connection is left inside a write transaction.
    bool fileIsFreeForWriting() {
        Database other(dbPath);
        other.setBusyTimeout(0);
        try {
            other.begin({}, "IMMEDIATE");
            other.rollback();
            return true;
        } catch (const DatabaseError&) {
            return false;
        }
    }

private:
    struct NoProgress : MigrationProgress {
        void begin(const QString&) override {}
        void setValue(int) override {}
        void setText(const QString&) override {}
        void end() override {}
    };

    static Database currentDatabase(const QString& path, const QString& iniPath) {
        Database database(path);
        NoProgress progress;
        prepareDatabaseFile(database);
        migrateSchema(database, iniPath, progress);
        return database;
    }
};
