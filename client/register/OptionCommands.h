#pragma once

#include "client/base/Outcome.h"
#include "client/register/RegisterRow.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Database;

// What a command leaves for the window to do after it wrote (or refused).
struct CommandOutcome {
    bool written = false;               // the register reloads
    QString notice;                     // a fixed message for the user, empty for none
    bool registeredMailNotice = false;  // the registered-mail notice window, unless switched off
    bool paymentFormNotice = false;     // the payment-form notice window, unless switched off
    bool stationeryRemoved = false;     // unused stationery copies were deleted: the vacuum timer starts
    // Failed when main.db refused the command's writes (StoreFailure.h): the
    // command wrote nothing (it writes one statement or one transaction), the
    // message tells the user, written stays false.
    Outcome stored = Outcome::done();
};

// The option columns the bulk change writes, by their Mailings column names.
enum class BulkColumn { Region, CertifiedMail, PaymentForm, Color, Duplex, C4 };

// The commands on one mailing of the ready-to-send page (a click on its cell or
// an entry of the cell's menu). Each works on the row as the register shows it,
// enforces the service's limits, writes at once and reports what the user must
// be told; a refused command writes nothing. None throws: a database error
// comes back as the failed `stored` outcome. Value codes are those of the
// Mailings table.
namespace OptionCommands {

CommandOutcome setRegion(Database& database, const RegisterRow& row, bool abroad);
CommandOutcome setCertifiedMail(Database& database, const RegisterRow& row, int variant);
CommandOutcome setPaymentForm(Database& database, const RegisterRow& row, int form);
// "Ohne" (any letter case) or an empty name store no cost centre.
CommandOutcome setCostCentre(Database& database, const RegisterRow& row, const QString& name);
CommandOutcome toggleColour(Database& database, const RegisterRow& row);
// For a mailing put together from several parts, askBlankPages is asked
// whether every part starts on a sheet of its own (nothing: the question was
// dismissed, the placeholders stay as they are).
using BlankPagesQuestion = std::function<std::optional<bool>(const QString& question)>;
CommandOutcome toggleDuplex(Database& database, const RegisterRow& row, const BlankPagesQuestion& askBlankPages);
CommandOutcome toggleC4(Database& database, const RegisterRow& row);
// The stationery set of a menu entry: the newest stored copy of that name,
// none for "Ohne". A collection is refused. Unused void copies go in the same
// transaction.
CommandOutcome setStationery(Database& database, const RegisterRow& row, const QString& entry);
// The warning when the stationery menu opens on a mailing whose set was
// removed from the settings; empty otherwise (also when main.db cannot be read).
QString voidStationeryNotice(Database& database, const RegisterRow& row);
// A null date: as soon as possible.
CommandOutcome setProcessDate(Database& database, qint32 mailingId, QDate date);

// The bulk change of one column of all checked rows to value, in grid order,
// in one transaction, each row's value corrected to the service's limits
// without a word. Nothing checked: the notice of client_text_check_letter.
CommandOutcome changeCheckedMailings(Database& database, const QList<RegisterRow>& checkedRows, BulkColumn column,
                                     int value);

// The cost centre of all checked rows, in one transaction, without corrections
// ("Ohne" or an empty name: none).
CommandOutcome setCostCentreOfCheckedMailings(Database& database, const QList<RegisterRow>& checkedRows,
                                              const QString& name);

// The stationery of all checked rows in one transaction, without corrections
// and without a word when nothing is checked.
CommandOutcome setStationeryOfCheckedMailings(Database& database, const QList<RegisterRow>& checkedRows,
                                              const QString& entry);

// The processing date of all checked rows in one transaction; nothing
// checked: nothing happens.
CommandOutcome setProcessDateOfCheckedMailings(Database& database, const QList<RegisterRow>& checkedRows, QDate date);

}  // namespace OptionCommands
