#pragma once

#include "client/register/RegisterPage.h"
#include "client/register/RegisterRow.h"
#include "client/register/RegisterSearch.h"

#include <QDate>
#include <QList>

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

// Lets the rows' texts go on several threads: a million rows take a while to free.
void releaseRegisterRows(RegisterRows& rows);

// The ids of the rows of the page that the input's search lets through, in
// the order of their ids: a new search over a page already read. Throws DatabaseError.
QList<qint32> loadMatchingIds(Database& database, const RegisterLoadInput& input);
