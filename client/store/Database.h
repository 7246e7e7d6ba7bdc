#pragma once

#include "client/store/DatabaseError.h"
#include "client/store/QueryResult.h"
#include "client/store/StatementHandle.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

struct sqlite3;

// One connection to an SQLite database file: the thin access layer every part of
// the store works through. Values reach a statement only as named parameters,
// queued with the add...Parameter calls and bound by the next execute or query.
// A parameter name is written as in the statement, colon included (":Id").
//
// A connection belongs to one thread. Failures throw DatabaseError.
class Database {
public:
    // How long SQLite waits for another connection's lock before it reports
    // "database is locked"; SQLite's locking is the only serialisation of writers.
    static constexpr int standardBusyTimeoutMs = 300000;
    // The busy time-out of every connection: the standard one, or the
    // milliseconds that VELMORA_BUSY_TIMEOUT_MS gives (tests of a locked file
    // shorten the wait with it).
    static int busyTimeoutMs();

    // Opens the file, creating it when missing (never replacing what is there),
    // makes it readable by its owner only, sets the busy time-out and
    // switches foreign keys on. Throws
    // DatabaseError `Failed to open database "<path>" : <message>`.
    explicit Database(const QString& path);

    Database(Database&&) noexcept = default;
    Database& operator=(Database&&) noexcept = default;

    void addIntegerParameter(const QString& name, qint64 value);
    void addDoubleParameter(const QString& name, double value);
    // Bound as UTF-8; a null QString binds the empty text, not NULL.
    void addTextParameter(const QString& name, const QString& value);
    void addBlobParameter(const QString& name, const QByteArray& value);
    void addNullParameter(const QString& name);
    // A list of ids as one JSON array, for "IN (SELECT value FROM json_each(:Name))":
    // a list of any length travels as one bound value, never as statement text.
    void addIdListParameter(const QString& name, const QList<qint32>& ids);
    void clearParameters();

    // Runs a statement that returns no rows. Queued parameters whose names the
    // statement lacks are skipped; the queue is empty afterwards, also on failure.
    void execute(const QString& sql);
    // Runs a query with the queued parameters (emptying the queue) and returns
    // its cursor, standing on the first row.
    QueryResult query(const QString& sql);
    // First column of the first row as an integer; 0 when there is no row.
    qint64 queryValue(const QString& sql);

    // The file of the connection; empty for a database in memory.
    QString filePath() const;
    // Whether a transaction or savepoint is open on this connection.
    bool inTransaction() const;

    qint64 lastInsertId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;
    // What any connection has committed to the file, and this connection has
    // written: equal values at two times mean nothing changed in between.
    struct ChangeMark {
        qint64 committedByOthers = 0;  // PRAGMA data_version
        qint64 writtenHere = 0;        // rows this connection has changed so far
        friend bool operator==(const ChangeMark&, const ChangeMark&) = default;
    };
    ChangeMark changeMark();
    void setBusyTimeout(int milliseconds);

    // With a name a savepoint ("SAVEPOINT name", "RELEASE name", "ROLLBACK TO
    // name"), without one the plain transaction ("BEGIN[ mode]", "COMMIT",
    // "ROLLBACK"). Names and modes are the program's own words, never data.
    // These leave the parameter queue alone.
    void begin(const QString& name = {}, const QString& mode = {});
    void commit(const QString& name = {});
    void rollback(const QString& name = {});

    // Closes the connection; a cursor still alive keeps it open until released.
    void close();

private:
    struct Utf8Text {
        QByteArray bytes;
    };
    // std::monostate stands for NULL.
    using Value = std::variant<std::monostate, qint64, double, Utf8Text, QByteArray>;
    struct Parameter {
        QByteArray name;
        Value value;
    };
    struct Closer {
        void operator()(sqlite3* connection) const noexcept;
    };

    sqlite3* handle() const;
    void queue(const QString& name, Value value);
    StatementHandle prepare(const QString& sql) const;
    StatementHandle prepareWithParameters(const QString& sql);
    void stepToDone(const StatementHandle& statement) const;

    std::unique_ptr<sqlite3, Closer> connection;
    std::vector<Parameter> parameters;
};
