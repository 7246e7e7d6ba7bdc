/*
 * Keeps accounts, service values, orders, faults and the request log in one SQLite database. The
 * methods called after construction share one connection and take the same mutex before using it,
 * which also keeps changes() and lastInsertId() tied to the caller's own statement. Where several
 * statements belong together they run in a transaction that must reach commit() to count.
 */
#include "SandboxStore.h"

#include "PasswordHash.h"

namespace {

// IF NOT EXISTS lets this run at every start, but a column changed here does not reach a table
// that already exists. CanceledAt is NULL until an order is cancelled. In Faults, a NULL Action
// fits every action and a NULL Remaining never runs out.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS Accounts (
  Name TEXT PRIMARY KEY, PasswordHash TEXT NOT NULL, Fund REAL NOT NULL);
CREATE TABLE IF NOT EXISTS ServiceValues (
  Name TEXT PRIMARY KEY, Value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS Orders (
  UniqueId TEXT PRIMARY KEY, Account TEXT NOT NULL, ReceivedAt INTEGER NOT NULL, CanceledAt INTEGER,
  Charge REAL NOT NULL, Md5 TEXT NOT NULL, Pages INTEGER NOT NULL, Region INTEGER NOT NULL,
  Color INTEGER NOT NULL, Duplex INTEGER NOT NULL, C4 INTEGER NOT NULL, CertifiedMail INTEGER NOT NULL,
  PaymentForm INTEGER NOT NULL, Recipient TEXT NOT NULL, CostCentre TEXT NOT NULL, ProcessDate TEXT NOT NULL,
  Data BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS Faults (
  Id INTEGER PRIMARY KEY, Account TEXT NOT NULL, Kind TEXT NOT NULL, Value TEXT NOT NULL,
  Action INTEGER, Remaining INTEGER);
CREATE TABLE IF NOT EXISTS Requests (
  Id INTEGER PRIMARY KEY, ReceivedAt INTEGER NOT NULL, Action TEXT NOT NULL, UserName TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS RequestFields (
  RequestId INTEGER NOT NULL REFERENCES Requests(Id), Position INTEGER NOT NULL, Name TEXT NOT NULL,
  Value TEXT, FileName TEXT NOT NULL, ContentType TEXT NOT NULL, Size INTEGER NOT NULL);
)";

// The price list (euro cents, VAT in percent) and version limits of a new
// sandbox. minclientversion 200 asks no mandatory update; actclientversion is
// the client's own version, so no optional update is offered either.
// maxprocessdate is not kept by default: the answer then names today + 90 days.
constexpr std::pair<const char*, const char*> defaultValues[] = {
    {"minclientversion", "200"},
    {"actclientversion", "30008"},
    {"vat", "19"},
    {"fpage", "42.5"},
    {"pagebw", "6.5"},
    {"page4c", "11.9"},
    {"pagefi", "2.1"},
    {"pagefic", "3.4"},
    {"c4envelope", "48"},
    {"paymentform", "16"},
    {"postage1", "85"},
    {"postage2", "100"},
    {"postage3", "160"},
    {"postage4", "275"},
    {"postage5", "490"},
    {"wpostage1", "110"},
    {"wpostage2", "170"},
    {"wpostage3", "370"},
    {"wpostage4", "700"},
    {"certifiedmail1", "235"},
    {"certifiedmail2", "285"},
    {"wcertifiedmail2", "350"},
    {"eco", "0"},
};

// The account an order id belongs to; nothing when no order has that id.
std::optional<std::string> orderAccount(SqliteDatabase& database, const std::string& uniqueId) {
    SqliteStatement query = database.prepare("SELECT Account FROM Orders WHERE UniqueId = :UniqueId");
    query.bindText(":UniqueId", uniqueId);
    if (!query.step()) return std::nullopt;
    return query.text(0);
}

// Values without a default: a standing message of the service to every user,
// and a fixed latest processing date.
constexpr const char* optionalValues[] = {"clientinfo", "clientwarn", "maxprocessdate"};

// Lets setValue refuse a mistyped name instead of storing it.
bool isValueName(const std::string& name) {
    for (const char* optional : optionalValues)
        if (name == optional) return true;
    for (const auto& [known, value] : defaultValues)
        if (name == known) return true;
    return false;
}

}  // namespace

// The tables must exist before the defaults go in. OR IGNORE keeps a value already stored, so a
// changed price survives a restart, while a newly listed default is added to an older database.
SandboxStore::SandboxStore(const std::string& path) : database(path) {
    database.execute(schema);
    for (const auto& [name, value] : defaultValues)
        database.prepare("INSERT OR IGNORE INTO ServiceValues (Name, Value) VALUES (:Name, :Value)")
            .bindText(":Name", name)
            .bindText(":Value", value)
            .step();
}

// Replaces the whole row, so password and balance are both set anew. Orders of that name stay, as
// they hold it as plain text without a foreign key.
void SandboxStore::putAccount(const std::string& name, const std::string& password, double fund) {
    const std::lock_guard lock(mutex);
    database.prepare("INSERT OR REPLACE INTO Accounts (Name, PasswordHash, Fund) VALUES (:Name, :Hash, :Fund)")
        .bindText(":Name", name)
        .bindText(":Hash", hashPassword(password))
        .bindReal(":Fund", fund)
        .step();
}

// An existing account keeps its password and balance.
void SandboxStore::addAccountWhenMissing(const std::string& name, const std::string& password, double fund) {
    const std::lock_guard lock(mutex);
    database.prepare("INSERT OR IGNORE INTO Accounts (Name, PasswordHash, Fund) VALUES (:Name, :Hash, :Fund)")
        .bindText(":Name", name)
        .bindText(":Hash", hashPassword(password))
        .bindReal(":Fund", fund)
        .step();
}

bool SandboxStore::authenticate(const std::string& name, const std::string& password) {
    const std::lock_guard lock(mutex);
    SqliteStatement query = database.prepare("SELECT PasswordHash FROM Accounts WHERE Name = :Name");
    query.bindText(":Name", name);
    // step() comes first because text(0) reads the row it fetched. An unknown name has no row and
    // gives false, just like a wrong password.
    return query.step() && passwordMatches(query.text(0), password);
}

std::optional<double> SandboxStore::fund(const std::string& name) {
    const std::lock_guard lock(mutex);
    SqliteStatement query = database.prepare("SELECT Fund FROM Accounts WHERE Name = :Name");
    query.bindText(":Name", name);
    if (!query.step()) return std::nullopt;
    return query.real(0);
}

// Returns a copy made under the lock, so a charge can be computed from one consistent set of
// prices while setValue changes them.
ServiceValues SandboxStore::values() {
    const std::lock_guard lock(mutex);
    ServiceValues values;
    SqliteStatement query = database.prepare("SELECT Name, Value FROM ServiceValues");
    while (query.step()) values[query.text(0)] = query.text(1);
    return values;
}

bool SandboxStore::setValue(const std::string& name, const std::string& value) {
    // Only the name is checked, since some values are free text. A price that is no number counts
    // as 0 in chargeOfLetter.
    if (!isValueName(name)) return false;
    const std::lock_guard lock(mutex);
    database.prepare("INSERT OR REPLACE INTO ServiceValues (Name, Value) VALUES (:Name, :Value)")
        .bindText(":Name", name)
        .bindText(":Value", value)
        .step();
    return true;
}

// Takes the charge and stores the order in one transaction, so that neither is kept without the
// other.
OrderOutcome SandboxStore::addOrder(const NewOrder& order) {
    const std::lock_guard lock(mutex);
    SqliteTransaction transaction(database);
    // Checked before the charge, so a repeated upload with the same id is not paid for twice.
    if (const std::optional<std::string> owner = orderAccount(database, order.uniqueId))
        return *owner == order.account ? OrderOutcome::AlreadyStored : OrderOutcome::OtherAccount;

    // The balance test is part of the update itself. With a fund of 100, a charge of 100 leaves 0,
    // while a charge of 101 changes no row.
    database.prepare("UPDATE Accounts SET Fund = Fund - :Charge WHERE Name = :Name AND Fund >= :Charge")
        .bindReal(":Charge", order.charge)
        .bindText(":Name", order.account)
        .step();
    // Must be read before another statement changes the count. An account that does not exist also
    // changes no row and ends here.
    if (database.changes() != 1) return OrderOutcome::InsufficientFunds;

    // The insert leaves out CanceledAt, so it starts as NULL, which cancelOrder reads as not
    // cancelled.
    const LetterOptions& letter = order.letter;
    database
        .prepare(
            "INSERT INTO Orders (UniqueId, Account, ReceivedAt, Charge, Md5, Pages, Region, Color, Duplex, C4, "
            "CertifiedMail, PaymentForm, Recipient, CostCentre, ProcessDate, Data) VALUES (:UniqueId, :Account, "
            ":ReceivedAt, :Charge, :Md5, :Pages, :Region, :Color, :Duplex, :C4, :CertifiedMail, :PaymentForm, "
            ":Recipient, :CostCentre, :ProcessDate, :Data)")
        .bindText(":UniqueId", order.uniqueId)
        .bindText(":Account", order.account)
        .bindInteger(":ReceivedAt", order.receivedAt)
        .bindReal(":Charge", order.charge)
        .bindText(":Md5", order.md5)
        .bindInteger(":Pages", letter.pages)
        .bindInteger(":Region", letter.region)
        .bindInteger(":Color", letter.color)
        .bindInteger(":Duplex", letter.duplex)
        .bindInteger(":C4", letter.c4)
        .bindInteger(":CertifiedMail", letter.certifiedMail)
        .bindInteger(":PaymentForm", letter.paymentForm)
        .bindText(":Recipient", order.recipient)
        .bindText(":CostCentre", order.costCentre)
        .bindText(":ProcessDate", order.processDate)
        .bindBlob(":Data", order.data)
        .step();
    transaction.commit();
    return OrderOutcome::Stored;
}

// Marks the order as cancelled and pays its charge back in one transaction. An order of another
// account gives Unknown, the same as an id that does not exist.
CancelOutcome SandboxStore::cancelOrder(const std::string& account, const std::string& uniqueId, std::int64_t now,
                                        std::int64_t periodSeconds) {
    const std::lock_guard lock(mutex);
    SqliteTransaction transaction(database);
    std::int64_t receivedAt = 0;
    double charge = 0;
    {
        // The inner block ends this statement's life before the updates run.
        SqliteStatement order = database.prepare(
            "SELECT ReceivedAt, CanceledAt, Charge FROM Orders WHERE UniqueId = :UniqueId AND Account = :Account");
        order.bindText(":UniqueId", uniqueId).bindText(":Account", account);
        if (!order.step()) return CancelOutcome::Unknown;
        // A time in CanceledAt means the charge was already paid back, so a second refund must
        // stop here.
        if (!order.isNull(1)) return CancelOutcome::AlreadyCancelled;
        receivedAt = order.integer(0);
        charge = order.real(2);
    }
    // The last second still counts: for an order received at 1000 with a period of 600, 1600 is
    // accepted and 1601 is too late.
    if (now > receivedAt + periodSeconds) return CancelOutcome::TooLate;

    database.prepare("UPDATE Orders SET CanceledAt = :Now WHERE UniqueId = :UniqueId")
        .bindInteger(":Now", now)
        .bindText(":UniqueId", uniqueId)
        .step();
    // Pays back the charge stored with the order, so a price changed since then does not alter the
    // refund.
    database.prepare("UPDATE Accounts SET Fund = Fund + :Charge WHERE Name = :Name")
        .bindReal(":Charge", charge)
        .bindText(":Name", account)
        .step();
    transaction.commit();
    return CancelOutcome::Cancelled;
}

// Without an action the fault applies to every action, and without a count it does not run out.
// The account "*" stands for all accounts.
void SandboxStore::addFault(const std::string& account, const AccountFault& fault, std::optional<int> action,
                            std::optional<int> count) {
    const std::lock_guard lock(mutex);
    SqliteStatement insert = database.prepare(
        "INSERT INTO Faults (Account, Kind, Value, Action, Remaining) VALUES (:Account, :Kind, :Value, :Action, "
        ":Remaining)");
    insert.bindText(":Account", account).bindText(":Kind", faultKindName(fault.kind)).bindText(":Value", fault.value);
    if (action)
        insert.bindInteger(":Action", *action);
    else
        insert.bindNull(":Action");
    if (count)
        insert.bindInteger(":Remaining", *count);
    else
        insert.bindNull(":Remaining");
    insert.step();
}

// Returns the faults that fit the request in the order they were added and uses up one count of
// each. A fault with a count of 2 is returned twice, then stays in the table at 0 and is passed
// over.
std::vector<AccountFault> SandboxStore::takeFaults(const std::string& account, int action) {
    const std::lock_guard lock(mutex);
    SqliteTransaction transaction(database);
    std::vector<AccountFault> faults;
    SqliteStatement query = database.prepare(
        "SELECT Kind, Value FROM Faults WHERE Account IN (:Account, '*') AND (Action IS NULL OR Action = :Action) "
        "AND (Remaining IS NULL OR Remaining > 0) ORDER BY Id");
    query.bindText(":Account", account).bindInteger(":Action", action);
    while (query.step())
        if (const std::optional<FaultKind> kind = faultKindNamed(query.text(0)))
            faults.push_back({*kind, query.text(1)});
    // The conditions must stay in step with the query above, so that only faults it selected are
    // counted down. Remaining > 0 does not hold for NULL, which leaves faults without a count
    // alone.
    database
        .prepare(
            "UPDATE Faults SET Remaining = Remaining - 1 WHERE Account IN (:Account, '*') "
            "AND (Action IS NULL OR Action = :Action) AND Remaining > 0")
        .bindText(":Account", account)
        .bindInteger(":Action", action)
        .step();
    transaction.commit();
    return faults;
}

// Writes one row for the request and one for each part. A missing action or user name is logged as
// empty text, because value() returns that.
void SandboxStore::logRequest(std::int64_t receivedAt, const FormFields& fields) {
    const std::lock_guard lock(mutex);
    SqliteTransaction transaction(database);
    database.prepare("INSERT INTO Requests (ReceivedAt, Action, UserName) VALUES (:ReceivedAt, :Action, :UserName)")
        .bindInteger(":ReceivedAt", receivedAt)
        .bindText(":Action", fields.value("action"))
        .bindText(":UserName", fields.value("username"))
        .step();
    // Read before the field rows go in, since each of those inserts changes the last id.
    const std::int64_t requestId = database.lastInsertId();
    int position = 0;
    for (const FormField& field : fields.all()) {
        SqliteStatement insert = database.prepare(
            "INSERT INTO RequestFields (RequestId, Position, Name, Value, FileName, ContentType, Size) "
            "VALUES (:RequestId, :Position, :Name, :Value, :FileName, :ContentType, :Size)");
        insert.bindInteger(":RequestId", requestId)
            .bindInteger(":Position", ++position)
            .bindText(":Name", field.name)
            .bindText(":FileName", field.fileName)
            .bindText(":ContentType", field.contentType)
            .bindInteger(":Size", std::int64_t(field.value.size()));
        // File contents and the password stay out of the log; Size still records their length.
        if (field.isFile() || field.name == "password")
            insert.bindNull(":Value");
        else
            insert.bindText(":Value", field.value);
        insert.step();
    }
    transaction.commit();
}
