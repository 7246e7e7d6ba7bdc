#pragma once

#include "AccountFault.h"
#include "FormFields.h"
#include "PriceRule.h"
#include "Sqlite.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// An upload the service is asked to keep as an order.
struct NewOrder {
    std::string uniqueId;
    std::string account;
    std::string md5;  // as the client sent it
    LetterOptions letter;
    std::string recipient, costCentre, processDate;
    std::string data;             // the PDF bytes
    double charge = 0;            // euro cents taken from the balance
    std::int64_t receivedAt = 0;  // service clock, seconds since 1970
};

enum class OrderOutcome { Stored, AlreadyStored, OtherAccount, InsufficientFunds };
enum class CancelOutcome { Cancelled, AlreadyCancelled, Unknown, TooLate };

// The sandbox's whole state in one SQLite file, so that tests and people can
// look at what arrived: accounts and balances, the service values (price list
// and limits), orders with their PDF, faults to play, and a log of every
// backend request with its fields in the order they came. Every method is one
// unit of work and may be called from any thread. Failures throw SqliteError.
class SandboxStore {
public:
    // Opens the file, creating the tables and the default service values when missing.
    explicit SandboxStore(const std::string& path);

    // Creates the account or replaces its password and balance.
    void putAccount(const std::string& name, const std::string& password, double fund);
    // Creates the account unless one of that name exists.
    void addAccountWhenMissing(const std::string& name, const std::string& password, double fund);
    // True when the account exists and the password is its own.
    bool authenticate(const std::string& name, const std::string& password);
    // The balance in euro cents; nothing for an unknown account.
    std::optional<double> fund(const std::string& name);

    ServiceValues values();
    // Sets one of the named service values (price list elements,
    // minclientversion, actclientversion, maxprocessdate, clientinfo,
    // clientwarn); false for any other name.
    bool setValue(const std::string& name, const std::string& value);

    // Keeps the order and takes its charge from the account's balance, both or
    // neither. An order id already kept for the same account is AlreadyStored
    // and changes nothing, whatever the new upload holds.
    OrderOutcome addOrder(const NewOrder& order);
    // Cancels an order of the account received at most periodSeconds before
    // now and gives its charge back; a second cancellation changes nothing.
    CancelOutcome cancelOrder(const std::string& account, const std::string& uniqueId, std::int64_t now,
                              std::int64_t periodSeconds);

    // Plays the fault on the account's requests ("*": every account) of the
    // action (every action when none), for count requests (all when none).
    void addFault(const std::string& account, const AccountFault& fault, std::optional<int> action,
                  std::optional<int> count);
    // The faults that apply to this request, in the order they were added;
    // each counted one request down.
    std::vector<AccountFault> takeFaults(const std::string& account, int action);

    // Logs a backend request; the password's value and file bytes are not kept.
    void logRequest(std::int64_t receivedAt, const FormFields& fields);

private:
    std::mutex mutex;
    SqliteDatabase database;
};
