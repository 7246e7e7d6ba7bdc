#include "client/register/RegisterDeletion.h"

#include "client/register/StoreFailure.h"
#include "client/store/MailingDeletion.h"

Outcome deleteRegisterMailings(Database& database, const QList<qint64>& ids) {
    return storeChange([&] { deleteMailings(database, ids); });
}
