#include "client/store/Database.h"

#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <type_traits>
#include <utility>

namespace {

// Reads the connection's latest error text, so it must be called before another SQLite call on
// that connection replaces the message.
[[noreturn]] void fail(const char* operation, sqlite3* connection) {
    throw DatabaseError(std::string(operation) + ": " + sqlite3_errmsg(connection));
}

// Every recipient and every letter is in the file: only its owner may read it.
// SQLite gives its journal files the permissions of the database file. An
// existing file is only changed by name: closing a descriptor of it would drop
// the locks that other connections of this process hold on it.
void makePrivate(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes creation and the check for an existing file one step, so a new database never
    // exists with wider permissions. SQLite accepts the empty file as a new database.
    if (const int created = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); created >= 0) {
        ::close(created);
        return;
    }
    struct stat info {};
    // Only a regular file owned by the effective user is changed. The mask removes group and other
    // rights and keeps the owner's: 0644 becomes 0600.
    if (::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) != 0)
        ::chmod(name.constData(), info.st_mode & 0700);
}

}  // namespace

QString Database::filePath() const {
    const char* path = sqlite3_db_filename(handle(), "main");
    return path ? QString::fromUtf8(path) : QString();
}

bool Database::inTransaction() const { return sqlite3_get_autocommit(handle()) == 0; }

// Plain sqlite3_close would refuse while a statement is unfinished. The v2 call defers the real
// close until the last statement is finalized, so a cursor can outlive its Database.
void Database::Closer::operator()(sqlite3* connection) const noexcept { sqlite3_close_v2(connection); }

namespace {

// Before SQLite's first use: without its count of allocated memory, which
// every allocation would otherwise update under one lock for the whole
// process, the threads reading a big register do not wait for each other.
void configureSqliteOnce() {
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

Database::Database(const QString& path) {
    configureSqliteOnce();
    makePrivate(path);
    sqlite3* opened = nullptr;
    // A connection belongs to one thread, so SQLite need not lock it at every call.
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &opened,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Also a failed open may hand out a connection, which must be released.
    connection.reset(opened);
    if (result != SQLITE_OK) {
        const QString message = QString::fromUtf8(opened ? sqlite3_errmsg(opened) : sqlite3_errstr(result));
        throw DatabaseError(QStringLiteral("Failed to open database \"%1\" : %2").arg(path, message).toStdString());
    }
    setBusyTimeout(busyTimeoutMs());
    execute(QStringLiteral("PRAGMA foreign_keys = ON"));
}

int Database::busyTimeoutMs() {
    // Evaluated once per process, so a later change of the variable has no effect. A missing,
    // non-numeric or negative value gives 300000; 0 is accepted and makes a locked database fail
    // at once.
    static const int timeout = [] {
        bool given = false;
        const int milliseconds = qEnvironmentVariableIntValue("VELMORA_BUSY_TIMEOUT_MS", &given);
        return given && milliseconds >= 0 ? milliseconds : standardBusyTimeoutMs;
    }();
    return timeout;
}

void Database::addIntegerParameter(const QString& name, qint64 value) { queue(name, value); }

void Database::addDoubleParameter(const QString& name, double value) { queue(name, value); }

void Database::addTextParameter(const QString& name, const QString& value) { queue(name, Utf8Text{value.toUtf8()}); }

void Database::addBlobParameter(const QString& name, const QByteArray& value) { queue(name, value); }

void Database::addNullParameter(const QString& name) { queue(name, std::monostate()); }

void Database::addIdListParameter(const QString& name, const QList<qint32>& ids) {
    QByteArray list = "[";
    for (const qint32 id : ids) list += QByteArray::number(id) + ',';
    if (!ids.isEmpty()) list.chop(1);
    queue(name, Utf8Text{list + ']'});
}

void Database::clearParameters() { parameters.clear(); }

void Database::queue(const QString& name, Value value) { parameters.push_back({name.toUtf8(), std::move(value)}); }

void Database::execute(const QString& sql) { stepToDone(prepareWithParameters(sql)); }

QueryResult Database::query(const QString& sql) { return QueryResult(prepareWithParameters(sql)); }

qint64 Database::queryValue(const QString& sql) {
    const QueryResult result = query(sql);
    // A result of 0 can mean either no row or a stored 0; callers that need the difference have to
    // use query.
    return result.eof() ? 0 : result.columnInt64(0);
}

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(handle()); }

qint64 Database::changes() const { return sqlite3_changes64(handle()); }

Database::ChangeMark Database::changeMark() {
    return {queryValue("PRAGMA data_version"), sqlite3_total_changes64(handle())};
}

void Database::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(handle(), milliseconds); }

void Database::begin(const QString& name, const QString& mode) {
    // SQL cannot bind a savepoint name as a parameter, so it is joined into the text. With a name
    // given, the mode is ignored.
    if (!name.isEmpty())
        stepToDone(prepare("SAVEPOINT " + name));
    else
        stepToDone(prepare(mode.isEmpty() ? QStringLiteral("BEGIN") : "BEGIN " + mode));
}

void Database::commit(const QString& name) {
    stepToDone(prepare(name.isEmpty() ? QStringLiteral("COMMIT") : "RELEASE " + name));
}

void Database::rollback(const QString& name) {
    stepToDone(prepare(name.isEmpty() ? QStringLiteral("ROLLBACK") : "ROLLBACK TO " + name));
}

void Database::close() { connection.reset(); }

sqlite3* Database::handle() const {
    // Also reached on an object that was moved from, since the move leaves the pointer empty.
    if (!connection) throw DatabaseError("Error executing SQL: the database is closed");
    return connection.get();
}

StatementHandle Database::prepare(const QString& sql) const {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    // The tail pointer is null, so text after the first statement is not run: pass one statement
    // per call.
    if (sqlite3_prepare_v2(handle(), text.constData(), int(text.size()), &prepared, nullptr) != SQLITE_OK)
        fail("Could not prepare SQL statement", handle());
    // SQLite reports success with a null statement for text that is empty or holds only comments.
    if (!prepared)
        throw DatabaseError("Could not prepare SQL statement: no statement in \"" + text.toStdString() + '"');
    return StatementHandle(prepared);
}

StatementHandle Database::prepareWithParameters(const QString& sql) {
    // Taken first, so that the queue is empty afterwards whatever fails.
    const std::vector<Parameter> queued = std::exchange(parameters, {});
    StatementHandle statement = prepare(sql);
    // Parameters of the statement that nobody queued stay NULL, which AddToDb relies on for its
    // optional dates. When a name was queued twice, the later value replaces the earlier one.
    for (const Parameter& parameter : queued) {
        const int index = sqlite3_bind_parameter_index(statement.get(), parameter.name.constData());
        if (index == 0) continue;  // the statement does not use this name
        // QByteArray::constData() is never null, so empty text and blobs stay non-NULL.
        const int result = std::visit(
            [&](const auto& value) {
                using Kind = std::decay_t<decltype(value)>;
                // SQLITE_TRANSIENT makes SQLite copy text and blobs. The copy is needed because
                // the queued values are destroyed when this function returns, before the statement
                // is stepped.
                sqlite3_stmt* s = statement.get();
                if constexpr (std::is_same_v<Kind, std::monostate>)
                    return sqlite3_bind_null(s, index);
                else if constexpr (std::is_same_v<Kind, qint64>)
                    return sqlite3_bind_int64(s, index, value);
                else if constexpr (std::is_same_v<Kind, double>)
                    return sqlite3_bind_double(s, index, value);
                else if constexpr (std::is_same_v<Kind, Utf8Text>)
                    return sqlite3_bind_text64(s, index, value.bytes.constData(), sqlite3_uint64(value.bytes.size()),
                                               SQLITE_TRANSIENT, SQLITE_UTF8);
                else
                    return sqlite3_bind_blob64(s, index, value.constData(), sqlite3_uint64(value.size()),
                                               SQLITE_TRANSIENT);
            },
            parameter.value);
        if (result != SQLITE_OK) fail("Error executing SQL", handle());
    }
    return statement;
}

void Database::stepToDone(const StatementHandle& statement) const {
    const int result = sqlite3_step(statement.get());
    // Tested on its own because a row is no SQLite error, so the connection would have no fitting
    // message for fail.
    if (result == SQLITE_ROW) throw DatabaseError("Error executing SQL statement: the statement returns rows");
    if (result != SQLITE_DONE) fail("Error executing SQL statement", handle());
}
