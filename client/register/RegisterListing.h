#pragma once

#include "client/register/RegisterLoad.h"
#include "client/register/RegisterSort.h"

#include <QList>

class Database;
class ServiceSettingsValues;

// One register row as velmora-cli lists it.
struct RegisterListingRow {
    qint32 id = 0;          // the mailing, or the head of a collection
    qint32 pageCount = 0;   // as the register shows it
    double production = 0;  // euro cents, unrounded
    double postage = 0;
    double total = 0;
};

// The rows of a register page in the order the register shows them, with the
// page counts and prices the register computes.
QList<RegisterListingRow> listRegisterRows(Database& database, const RegisterLoadInput& input,
                                           const ServiceSettingsValues& settings, RegisterSort sort = {});
