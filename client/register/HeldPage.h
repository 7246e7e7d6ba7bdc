#pragma once

#include "client/register/RegisterLoad.h"
#include "client/register/RegisterRow.h"
#include "client/register/RegisterSort.h"

#include <vector>

class Database;
class ServiceSettingsValues;

// What the register model keeps of a row of the page: what the order, the
// search and the totals need, without the row's texts.
struct HeldRow {
    double production = 0;  // euro cents
    double postage = 0;     // euro cents
    qint32 id = 0;
    bool selected = false;
    bool cancelled = false;
    bool matches = true;  // the search lets it through
    quint8 lines = 0;     // bit n: recipient line 4 + n is not empty

    static HeldRow of(const RegisterRow& row);
};

// A whole page as the model keeps it: its rows in the order of their ids, and
// their order under a sort state (indices into rows).
struct HeldPage {
    std::vector<HeldRow> rows;
    std::vector<int> order;
    RegisterSort sort;
};

// Reads the whole page of the input (loadRegisterRows with PageRows::Whole)
// into what the model keeps of it, sorted by `sort`. The rows are taken apart
// on the threads that read them, so a million rows are never held at once.
// Throws DatabaseError.
HeldPage readHeldPage(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                      RegisterSort sort);
