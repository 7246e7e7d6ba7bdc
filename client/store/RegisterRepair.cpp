#include "client/store/RegisterRepair.h"

#include "client/store/RegisterFileCheck.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

struct Closer {
    void operator()(sqlite3* connection) const noexcept { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Statement prepare(sqlite3* connection, const QString& sql) {
    sqlite3_stmt* prepared = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &prepared, nullptr);
    return Statement(prepared, sqlite3_finalize);
}

bool run(sqlite3* connection, const QString& sql) {
    return sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"'; }

void syncFolderOf(const QString& path) {
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

// Copies the file byte for byte to a new name that no file has yet, on the disk before it returns.
bool copyDurably(const QString& from, const QString& to) {
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    target.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    bool written = true;
    while (written && !source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        written = !block.isEmpty() && target.write(block) == block.size();
    }
    written = written && target.flush() && ::fsync(target.handle()) == 0;
    target.close();
    if (!written) QFile::remove(to);
    return written;
}

// "main.db.damaged-20270104-221500", with a number added when that name is taken.
QString freeCopyName(const QString& path) {
    const QString stem =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int number = 2; QFileInfo::exists(name) || QFileInfo::exists(writeAheadLogOf(name)); ++number)
        name = stem + u'-' + QString::number(number);
    return name;
}

struct Copied {
    qint64 rows = 0;
    int unreadableParts = 0;
};

// Copies the rows of one table that can be read, in the order of their row
// ids; behind a part of the table that cannot be read, it goes on at row ids
// further and further ahead until it reads again or gives up.
void copyRows(sqlite3* source, sqlite3* target, const QString& table, Copied& copied) {
    const Statement columns = prepare(source, "SELECT * FROM " + quoted(table));
    if (!columns) {
        ++copied.unreadableParts;
        return;
    }
    const int count = sqlite3_column_count(columns.get());
    QStringList places;
    for (int i = 0; i < count; ++i) places << QStringLiteral("?");
    const Statement insert = prepare(target, "INSERT INTO " + quoted(table) + " VALUES (" + places.join(u',') + ')');
    Statement select = prepare(source, "SELECT rowid, * FROM " + quoted(table) + " WHERE rowid > ?1 ORDER BY rowid");
    const bool byRowId = bool(select);
    if (!byRowId) select = prepare(source, "SELECT NULL, * FROM " + quoted(table));  // a table without row ids
    if (!insert || !select) {
        ++copied.unreadableParts;
        return;
    }
    qint64 after = std::numeric_limits<qint64>::min();
    qint64 jump = 1;
    for (int attempts = 0; attempts < 64; ++attempts) {
        sqlite3_reset(select.get());
        if (byRowId) sqlite3_bind_int64(select.get(), 1, after);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
            for (int i = 0; i < count; ++i)
                sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(select.get(), i + 1));
            if (sqlite3_step(insert.get()) == SQLITE_DONE) ++copied.rows;
            sqlite3_reset(insert.get());
            after = sqlite3_column_int64(select.get(), 0);
            jump = 1;
        }
        if (step == SQLITE_DONE || !byRowId) {
            if (step != SQLITE_DONE) ++copied.unreadableParts;
            return;
        }
        if (jump == 1) ++copied.unreadableParts;
        // Row ids are handed out from 1 on: the search ahead starts there at the latest.
        after = std::max<qint64>(after, 0);
        if (after > std::numeric_limits<qint64>::max() - jump) return;
        after += jump;
        jump *= 2;
    }
}

// The schema and the readable rows of the damaged file, in a new file.
bool recoverInto(const QString& damaged, const QString& fresh, Copied& copied) {
    QUrl uri = QUrl::fromLocalFile(damaged);
    uri.setQuery(QStringLiteral("mode=ro"));
    sqlite3* opened = nullptr;
    sqlite3_open_v2(uri.toEncoded().constData(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const Connection source(opened);
    if (!opened) return false;
    sqlite3_db_config(opened, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Lets SQLite read a file shorter than its header says, up to where it ends.
    run(opened, "PRAGMA writable_schema = ON");

    // Every recipient and letter goes into it: private to its owner from the start.
    const int created = ::open(QFile::encodeName(fresh).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created < 0) return false;
    ::close(created);
    opened = nullptr;
    sqlite3_open_v2(fresh.toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    const Connection target(opened);
    if (!opened || !run(opened, "PRAGMA auto_vacuum = 2") || !run(opened, "BEGIN")) return false;

    // Tables first, then what refers to them; a part of the schema that
    // cannot be read leaves the rest.
    struct Entry {
        QString type, name, sql;
    };
    QList<Entry> schema;
    const Statement entries = prepare(source.get(),
                                      "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT "
                                      "LIKE 'sqlite_%' ORDER BY type <> 'table', rowid");
    if (!entries) ++copied.unreadableParts;
    while (entries && sqlite3_step(entries.get()) == SQLITE_ROW) {
        const auto text = [&](int column) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(entries.get(), column)));
        };
        schema.append({text(0), text(1), text(2)});
    }
    for (const Entry& entry : schema) {
        if (entry.type != QLatin1String("table")) continue;
        if (!run(target.get(), entry.sql)) return false;
        copyRows(source.get(), target.get(), entry.name, copied);
    }
    // The counters of AUTOINCREMENT tables, so that no old id is handed out again.
    const Statement sequences = prepare(source.get(), "SELECT name, seq FROM sqlite_sequence");
    const Statement raise = prepare(target.get(), "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1");
    while (sequences && raise && sqlite3_step(sequences.get()) == SQLITE_ROW) {
        sqlite3_bind_value(raise.get(), 1, sqlite3_column_value(sequences.get(), 0));
        sqlite3_bind_value(raise.get(), 2, sqlite3_column_value(sequences.get(), 1));
        sqlite3_step(raise.get());
        sqlite3_reset(raise.get());
    }
    for (const Entry& entry : schema)
        if (entry.type != QLatin1String("table") && !run(target.get(), entry.sql)) ++copied.unreadableParts;
    if (!run(target.get(), "COMMIT")) return false;

    const Statement check = prepare(target.get(), "PRAGMA integrity_check(1)");
    return check && sqlite3_step(check.get()) == SQLITE_ROW &&
           QLatin1String(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))) == QLatin1String("ok");
}

RegisterRepair failed(RegisterRepair repair, const QString& error) {
    repair.result = RegisterRepair::Result::Failed;
    repair.error = error;
    return repair;
}

}  // namespace

RegisterRepair repairRegisterFile(const QString& path) {
    RegisterRepair repair;
    const std::optional<RegisterDamage> damage = findRegisterDamage(path);
    if (!damage) {
        repair.result = RegisterRepair::Result::NothingToRepair;
        return repair;
    }
    const QString log = writeAheadLogOf(path);
    const QString shared = path + QStringLiteral("-shm");
    repair.keptCopy = freeCopyName(path);
    if (!copyDurably(path, repair.keptCopy)) return failed(repair, "cannot copy " + path + " to " + repair.keptCopy);
    if (QFileInfo(log).isFile() && !copyDurably(log, writeAheadLogOf(repair.keptCopy)))
        return failed(repair, "cannot copy " + log + " to " + writeAheadLogOf(repair.keptCopy));
    syncFolderOf(path);

    if (damage->kind == RegisterDamage::Kind::ForeignLog) {
        // The file is sound as it is: the log that does not fit it goes (its copy stays).
        if (!QFile::remove(log)) return failed(repair, "cannot remove " + log);
        QFile::remove(shared);
        repair.result = RegisterRepair::Result::Repaired;
        return repair;
    }

    const QString fresh = path + QStringLiteral(".repairing");
    QFile::remove(fresh);  // left by a repair that was cut short
    Copied copied;
    if (!recoverInto(path, fresh, copied)) {
        QFile::remove(fresh);
        return failed(repair, "cannot write the repaired file " + fresh);
    }
    // The log goes first: the new file must never meet the old file's log.
    if ((QFileInfo(log).isFile() && !QFile::remove(log)) ||
        ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(fresh);
        return failed(repair, "cannot put the repaired file in place of " + path);
    }
    QFile::remove(shared);
    syncFolderOf(path);
    repair.result = RegisterRepair::Result::Repaired;
    repair.rowsCopied = copied.rows;
    repair.unreadableParts = copied.unreadableParts;
    return repair;
}
