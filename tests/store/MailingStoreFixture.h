#pragma once

#include "client/store/Database.h"

#include "LogCapture.h"
#include "TestFolders.h"
#include "store/CurrentDatabase.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// A current main.db in a temporary folder, the logs beside it, and the user
// notices collected instead of shown.
class MailingStoreTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString dbPath = folders.path("main.db");
    Database db = openCurrentDatabase(dbPath, folders.path("Velmora.ini"));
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
};
