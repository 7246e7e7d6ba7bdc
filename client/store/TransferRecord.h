#pragma once

#include "client/store/Database.h"
#include "client/store/MailingTypes.h"

// Records that the mailing was transferred to the service: SentDateTime becomes
// the database's current local time (in the stored text form, with
// milliseconds) and the prices are those of the transfer. Runs on the main
// connection; database errors are thrown.
void recordTransfer(Database& database, qint64 id, const MailingPrices& prices);
