#include "client/store/RegisterFileCheck.h"

#include "platform/OpenByOtherProcess.h"
#include "platform/WholeFileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

namespace {

struct Closer {
    void operator()(sqlite3* connection) const noexcept { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

enum class Reading { WithLog, FileAlone };

// The check's answer: the first finding, or nothing when the file is sound or
// cannot be looked at now (locked, unreadable), which the normal opening reports.
struct Check {
    bool damaged = false;
    bool notADatabase = false;
    QString finding;
};

// A finding of the integrity check on one line, without the heading
// "*** in database main ***" it may begin with.
QString plainFinding(const QString& row) {
    QStringList lines = row.split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("***")); });
    return lines.join(u' ');
}

Check runCheck(const QString& path, Reading reading) {
    // immutable=1 reads the file as it is, without its write-ahead log.
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setQuery(reading == Reading::WithLog ? QStringLiteral("mode=ro") : QStringLiteral("immutable=1"));
    sqlite3* opened = nullptr;
    const int result =
        sqlite3_open_v2(uri.toEncoded().constData(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const Connection connection(opened);
    if (result != SQLITE_OK) return {};
    // The last connection to close would otherwise copy the log into the file.
    sqlite3_db_config(opened, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(opened, 2000);

    sqlite3_stmt* prepared = nullptr;
    int code = sqlite3_prepare_v2(opened, "PRAGMA integrity_check(1)", -1, &prepared, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(prepared, sqlite3_finalize);
    QString firstRow;
    if (code == SQLITE_OK) {
        code = sqlite3_step(prepared);
        if (code == SQLITE_ROW)
            firstRow = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(prepared, 0)));
    }
    switch (code & 0xff) {
        case SQLITE_ROW: return {firstRow != QLatin1String("ok"), false, plainFinding(firstRow)};
        case SQLITE_NOTADB: return {true, true, QString::fromUtf8(sqlite3_errmsg(opened))};
        case SQLITE_CORRUPT:
        case SQLITE_IOERR:
        case SQLITE_FORMAT: return {true, false, QString::fromUtf8(sqlite3_errmsg(opened))};
        default: return {};  // busy, locked, no memory: not a finding about the file
    }
}

QString closedStateFile(const QString& path) { return path + QStringLiteral("-closed"); }

bool hasLogOrJournal(const QString& path) {
    return QFileInfo::exists(writeAheadLogOf(path)) || QFileInfo::exists(path + QStringLiteral("-journal"));
}

// Size, change time and file number: what a copy, a cut or a replacement of the file changes.
QByteArray fileState(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return QByteArray::number(qint64(info.st_size)) + ' ' + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ' ' + QByteArray::number(quint64(info.st_ino));
}

}  // namespace

bool registerNeedsCheck(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    if (hasLogOrJournal(path)) return !platform::openByOtherProcess(QFile::encodeName(path));
    QFile kept(closedStateFile(path));
    if (!kept.open(QIODevice::ReadOnly)) return true;
    return kept.readAll() != fileState(path);
}

void rememberClosedRegister(const QString& path) {
    const QByteArray state = fileState(path);
    if (state.isEmpty() || hasLogOrJournal(path)) {
        QFile::remove(closedStateFile(path));
        return;
    }
    platform::replaceWholeFile(closedStateFile(path), state);
}

std::optional<RegisterDamage> findRegisterDamage(const QString& path) {
    if (!QFileInfo(path).isFile()) return std::nullopt;
    // Without a log the file alone is read, which leaves no log or index file
    // behind. A rollback journal a crash left must be played back before the
    // file means anything: a read-only connection refuses the file then, and
    // the normal opening plays it back.
    const bool logged = QFileInfo(writeAheadLogOf(path)).isFile();
    const bool journaled = QFileInfo(path + QStringLiteral("-journal")).isFile();
    const Check withLog = runCheck(path, logged || journaled ? Reading::WithLog : Reading::FileAlone);
    if (!withLog.damaged) return std::nullopt;
    if (logged && !runCheck(path, Reading::FileAlone).damaged)
        return RegisterDamage{RegisterDamage::Kind::ForeignLog, withLog.finding};
    return RegisterDamage{withLog.notADatabase ? RegisterDamage::Kind::NotADatabase : RegisterDamage::Kind::Damaged,
                          withLog.finding};
}
