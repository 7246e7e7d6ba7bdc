#pragma once

#include "client/base/Outcome.h"

#include <QList>

class Database;

// Deletes mailings of the register (the Delete key, the menu of the checked
// mailings, velmora-cli delete): their content and placeholders go with them,
// and so do the void stationery copies no mailing uses any more, in one
// transaction, all or nothing. A database error comes back as the failure of
// StoreFailure.h. No ids: done, nothing happens.
Outcome deleteRegisterMailings(Database& database, const QList<qint64>& ids);
