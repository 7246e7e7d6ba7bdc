#pragma once

#include "client/store/StatementHandle.h"

#include <QByteArray>
#include <QString>

class Database;

// Forward cursor over the rows of one query. It owns the prepared statement and
// stands on the first row (or at the end) as soon as it exists. Columns count
// from 0 and may be read only while not at the end. A step that fails throws DatabaseError ("Error executing SQL:
// ...").
class QueryResult {
public:
    // True once the cursor has moved past the last row (at once for no rows).
    bool eof() const { return atEnd; }
    void next();

    qint64 columnInt64(int column) const;
    // UTF-8 text of the column; a null QString for NULL.
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;
    bool isNull(int column) const;

private:
    friend class Database;
    explicit QueryResult(StatementHandle prepared);

    StatementHandle statement;
    bool atEnd = false;
};
