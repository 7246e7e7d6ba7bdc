#pragma once

#include <QString>
#include <QStringList>

#include <sqlite3.h>

// The rows of a query on the sandbox's database (opened read-only beside the
// running service), each row's columns joined with "|", NULL as "NULL".
inline QStringList queryRows(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                QStringList columns;
                for (int column = 0; column < sqlite3_column_count(statement); ++column)
                    columns << (sqlite3_column_type(statement, column) == SQLITE_NULL
                                    ? QStringLiteral("NULL")
                                    : QString::fromUtf8(
                                          reinterpret_cast<const char*>(sqlite3_column_text(statement, column))));
                rows << columns.join('|');
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}
