#pragma once

#include "client/register/RegisterPage.h"
#include "client/register/RegisterRow.h"
#include "client/register/RegisterSearch.h"

#include <QDate>
#include <QList>

#include <functional>
#include <optional>

class Database;
class ServiceSettingsValues;

struct RegisterLoadInput {
    RegisterPage page = RegisterPage::ReadyToSend;
    RegisterSearch search;
    QDate today = QDate::currentDate();
};

// Reads the rows of a register page in query order. On the ready-to-send page
// every row is priced from the settings' price list (a two-sided mailing with
// its blank pages added to its page count) and a processing date is moved
// into the range from tomorrow to the settings' latest processing date; on the
// sent page the stored prices and dates are shown. With `onlyMailings`, only
// the rows of those mailing ids. A whole page holds every row the page lists
// on any day and for any text, each telling whether the input's search lets it
// through. Throws DatabaseError.
enum class PageRows { Searched, Whole };
RegisterRows loadRegisterRows(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                              const std::optional<QList<qint32>>& onlyMailings = std::nullopt,
                              PageRows pageRows = PageRows::Searched);

// Reads the whole page (PageRows::Whole) in ranges of ids, on several threads
// for a big register, and hands every row to take(part, row) on the thread
// that reads its part, so that a million rows need never be held at once.
// begin(parts) learns the number of parts before any row comes; the parts
// follow each other in the order of their ids, as the rows of each part do.
// Throws DatabaseError.
void readWholePage(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                   const std::function<void(size_t parts)>& begin,
                   const std::function<void(size_t part, RegisterRow& row)>& take);

// The ids of the rows of the page that the input's search lets through, in
// the order of their ids: a new search over a page already read. Throws DatabaseError.
QList<qint32> loadMatchingIds(Database& database, const RegisterLoadInput& input);
