/*
 * Builds a register database filled with pseudo-random letters for benchmarks. The client's own
 * store code creates the schema and closes the file; a plain SQLite connection then fills the
 * tables in a single transaction through reused prepared statements. One generator with a fixed
 * seed is passed through all the helpers, so the same build repeats the same rows, and adding,
 * dropping or moving a single draw changes the data after it. SQLite errors travel as exceptions
 * up to generateBenchDatabase, which closes the connection and passes them on.
 */
#include "BenchDatabase.h"

#include "client/store/Database.h"
#include "client/store/SchemaMigration.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <random>
#include <stdexcept>

namespace {

// migrateSchema needs a progress receiver; this one discards the reports.
struct NoProgress : MigrationProgress {
    void begin(const QString&) override {}
    void setValue(int) override {}
    void setText(const QString&) override {}
    void end() override {}
};

// Binding and preparing report SQLITE_OK, stepping reports DONE or ROW, so all three count as
// success. The message is the connection's latest error, so the check has to follow the call
// directly.
void check(int result, sqlite3* db) {
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// One prepared statement, bound by position and stepped once per row.
class Insert {
public:
    // If preparing fails, the constructor throws and the destructor does not run; SQLite has then
    // left the statement null, so nothing leaks.
    Insert(sqlite3* db, const char* sql) : db(db) { check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db); }
    ~Insert() { sqlite3_finalize(statement); }
    // Indexes start at 1 and match ?1, ?2 in the SQL. Each binder returns the object so that one
    // row can be bound in a chain.
    Insert& integer(int index, qint64 value) {
        check(sqlite3_bind_int64(statement, index, value), db);
        return *this;
    }
    Insert& real(int index, double value) {
        check(sqlite3_bind_double(statement, index, value), db);
        return *this;
    }
    Insert& text(int index, const QByteArray& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Callers pass temporaries that are
        // gone before run() steps the statement. The size is in bytes, not characters.
        check(sqlite3_bind_text(statement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT), db);
        return *this;
    }
    Insert& blob(int index, const QByteArray& value) {
        check(sqlite3_bind_blob(statement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT), db);
        return *this;
    }
    Insert& null(int index) {
        check(sqlite3_bind_null(statement, index), db);
        return *this;
    }
    // A stepped statement must be reset before it can be bound again. Clearing the bindings keeps
    // a value of one row from slipping into the next: a parameter left unbound becomes NULL.
    void run() {
        check(sqlite3_step(statement), db);
        check(sqlite3_reset(statement), db);
        check(sqlite3_clear_bindings(statement), db);
    }

private:
    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

const char* const firstNames[] = {"Max",    "Anna",   "Jürgen", "Sabine", "Özlem",
                                  "Thomas", "Katrin", "Lukas",  "Marie",  "Stefan"};
const char* const lastNames[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber",
                                 "Meyer",  "Wagner",  "Becker",    "Schulz",  "Hoffmann"};
const char* const streets[] = {"Hauptstraße", "Bahnhofstr.", "Gartenweg", "Lindenallee", "Schulstraße", "Am Markt"};
const char* const towns[] = {"Berlin",    "Hamburg",    "München", "Köln", "Frankfurt am Main",
                             "Stuttgart", "Düsseldorf", "Leipzig"};
const char* const companies[] = {"Muster GmbH", "Beispiel AG", "Nordlicht KG", "Sonnenschein e.V."};
const char* const words[] = {"Rechnung",  "Sehr",    "geehrte",   "Damen",        "und",     "Herren",  "wir",
                             "bedanken",  "uns",     "für",       "Ihren",        "Auftrag", "Betrag",  "fällig",
                             "zum",       "2024",    "Mit",       "freundlichen", "Grüßen",  "Vertrag", "Kundennummer",
                             "Lieferung", "Zahlung", "innerhalb", "von",          "Tagen",   "Mahnung", "Seite"};
const char* const costCentres[] = {"Vertrieb", "Einkauf", "Personal", "Buchhaltung"};

// The array length is deduced, so the tables can grow freely. The distribution includes both ends,
// hence n - 1.
template <typename T, size_t n>
const T& pick(std::mt19937& random, const T (&items)[n]) {
    return items[std::uniform_int_distribution<size_t>(0, n - 1)(random)];
}

// Uses up one draw per call, whatever the result.
bool chance(std::mt19937& random, double probability) {
    return std::uniform_real_distribution<double>(0, 1)(random) < probability;
}

int between(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// Starting at 10000 keeps the postal code at five digits.
QString postalTown(std::mt19937& random) {
    return QStringLiteral("%1 %2").arg(between(random, 10000, 99999)).arg(QString::fromUtf8(pick(random, towns)));
}

// 3 to 6 address lines; every third recipient starts with the sender's line.
QByteArray recipient(std::mt19937& random) {
    QStringList lines;
    // One line in the form "Muster GmbH · Gartenweg 1 · 12345 Köln". The company line below is
    // drawn independently, so the two may name different companies.
    if (chance(random, 0.3))
        lines << QString::fromUtf8(pick(random, companies)) + " · " + QString::fromUtf8(pick(random, streets)) +
                     " 1 · " + postalTown(random);
    if (chance(random, 0.3)) lines << QString::fromUtf8(pick(random, companies));
    lines << QString::fromUtf8(pick(random, firstNames)) + ' ' + QString::fromUtf8(pick(random, lastNames));
    if (chance(random, 0.2)) lines << QStringLiteral("z. Hd. Buchhaltung");
    lines << QString::fromUtf8(pick(random, streets)) + ' ' + QString::number(between(random, 1, 200));
    lines << postalTown(random);
    return lines.join('\n').toUtf8();
}

// The length counts UTF-8 bytes. The longest words have 12 bytes plus the space, so a text ends up
// with 1000 to 1012 bytes.
QByteArray letterText(std::mt19937& random) {
    QByteArray text;
    while (text.size() < 1000) text += QByteArray(pick(random, words)) + ' ';
    return text;
}

// Fixed-width fields from year to millisecond make text order equal to time order, for example
// 2025-06-30 18:00:00.000.
QByteArray storedTime(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
}

}  // namespace

// Returns the very names that the generator draws from, so a caller can filter by values that
// occur in the data.
QStringList benchCostCentres() {
    QStringList names;
    for (const char* name : costCentres) names << QString::fromUtf8(name);
    return names;
}

// Replaces the file at path and numbers the letters from 1 to mailings. With 0 it leaves the
// schema and the stationery without letters.
void generateBenchDatabase(const QString& path, int mailings) {
    QFile::remove(path);
    {
        // The block closes the client's connection before the plain one opens the same file.
        Database database(path);
        NoProgress progress;
        prepareDatabaseFile(database);
        migrateSchema(database, path + ".ini", progress);
    }
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    std::mt19937 random(2026);
    // Filler of 1024 bytes, not a readable PDF: it gives the rows size but cannot be rendered.
    const QByteArray pdf(1024, 'p');
    // A fixed date instead of the clock, so the add times do not depend on the day of the run.
    const QDateTime newest(QDate(2025, 6, 30), QTime(18, 0));
    try {
        // Without an open transaction SQLite would commit each insert on its own, which is far
        // slower.
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        {
            // The statements live in this inner block so that they are finalized before COMMIT
            // and, after an exception, before sqlite3_close, which refuses to close while
            // statements remain. The draw from 1 to 3 for Mailings.Paper further down goes with
            // these three rows; change both together.
            Insert paper(db, "INSERT INTO Paper(Name, PageOne, PageOneHash) VALUES (?1, ?2, ?3)");
            for (const char* name : {"Geschäftspapier", "Rechnungen", "Werbung"})
                paper.text(1, name).blob(2, pdf).text(3, "0123456789ABCDEF").run();

            // Four price columns are literals, so parameter numbers and column positions part
            // after ?10: Collection is the 15th column but ?11.
            Insert mailing(
                db,
                "INSERT INTO Mailings(Id, PageCount, Region, Color, Duplex, C4, CertifiedMail, PaymentForm, "
                "Selected, AddDateTime, Production, ProductionVAT, Postage, PostageVAT, Collection, "
                "CollectionIndex, Paper, CostCentre, ProcessDateTime, Recipient) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0, 19, 0, 0, ?11, ?12, ?13, ?14, ?15, ?16)");
            Insert text(db, "INSERT INTO LetterText(Mailing, Text) VALUES (?1, ?2)");
            Insert content(db, "INSERT INTO Content(Mailing, Data) VALUES (?1, ?2)");
            Insert placeholder(db, "INSERT INTO Placeholder(Mailing, Position, Type, Mode) VALUES (?1, ?2, ?3, ?4)");

            int id = 1;
            // The inner loop advances id. One pass in 35 starts a collection: 1000 passes give
            // about 29 of them with 100 letters, beside 971 single letters, so a little over 9
            // percent.
            while (id <= mailings) {
                // A tenth of the mailings lie in collections of 2 to 5 letters (3.5 on average).
                const int letters = chance(random, 0.1 / 3.5) ? between(random, 2, 5) : 1;
                // The first letter's id marks the whole collection, the first letter included.
                const int head = id;
                const QByteArray sharedRecipient = recipient(random);
                // The second condition cuts a collection off at the requested total: with 1000
                // mailings, one of four letters starting at 999 keeps only indexes 1 and 2.
                for (int index = 1; index <= letters && id <= mailings; ++index, ++id) {
                    const int pages = chance(random, 0.9) ? between(random, 1, 4) : between(random, 5, 30);
                    // The second draw happens only if the first fails: 10 percent get 2, 4.5
                    // percent get 0 and 85.5 percent get 1.
                    const int region = chance(random, 0.1) ? 2 : (chance(random, 0.05) ? 0 : 1);
                    mailing.integer(1, id).integer(2, pages).integer(3, region);
                    // A one-page letter is never two-sided, and the short circuit then skips the
                    // draw.
                    mailing.integer(4, chance(random, 0.3)).integer(5, pages > 1 && chance(random, 0.4));
                    // More than 8 pages always sets C4; shorter letters get it in 5 percent of
                    // cases.
                    mailing.integer(6, pages > 8 || chance(random, 0.05)).integer(7, chance(random, 0.1) ? 2 : 0);
                    mailing.integer(8, chance(random, 0.05) ? 2 : 0).integer(9, chance(random, 0.5));
                    // Spread over the 730 days before newest, back to 1 July 2023.
                    mailing.text(10, storedTime(newest.addSecs(-qint64(between(random, 0, 2 * 365 * 24 * 3600)))));
                    if (letters > 1)
                        mailing.integer(11, head).integer(12, index);
                    else
                        mailing.null(11).null(12);
                    if (chance(random, 0.15))
                        mailing.integer(13, between(random, 1, 3));
                    else
                        mailing.null(13);
                    if (chance(random, 0.2))
                        mailing.text(14, pick(random, costCentres));
                    else
                        mailing.null(14);
                    if (chance(random, 0.05))
                        mailing.text(15,
                                     QDate(2025, 1, 1).addDays(between(random, 0, 540)).toString(Qt::ISODate).toUtf8());
                    else
                        mailing.null(15);
                    mailing.text(16, sharedRecipient).run();
                    text.integer(1, id).text(2, letterText(random)).run();
                    content.integer(1, id).blob(2, pdf).run();
                    // Positions stay within the letter's pages, but two placeholders may fall on
                    // the same page.
                    if (chance(random, 0.08))
                        for (int p = between(random, 1, 3); p > 0; --p)
                            placeholder.integer(1, id)
                                .integer(2, between(random, 1, pages))
                                .integer(3, between(random, 1, 2))
                                .integer(4, chance(random, 0.7))
                                .run();
                }
            }
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    } catch (...) {
        // Closing rolls back the open transaction, so the file keeps its schema but none of the
        // rows inserted here.
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}
