#include "client/register/RegisterDeletion.h"

#include "client/register/StoreFailure.h"
#include "client/store/MailingDeletion.h"
#include "client/store/StationeryStore.h"
#include "client/store/Transaction.h"

Outcome deleteRegisterMailings(Database& database, const QList<qint64>& ids) {
    if (ids.isEmpty()) return Outcome::done();
    return storeChange([&] {
        inTransaction(database, [&] {
            deleteMailings(database, ids);
            // What start-up would remove: copies of sets no longer in the
            // settings that only the deleted mailings used.
            StationeryStore::removeUnused(database);
        });
    });
}
