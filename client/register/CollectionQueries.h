#pragma once

#include "client/register/CollectionGroup.h"

#include <QList>
#include <QStringList>

class Database;
struct RegisterSearch;

// What can be combined into collections: letters not sent and in no
// collection, added within the register's date range and, with a search text,
// matching it (the register's search settings). Letters of a splitting run
// that has not finished are left out, as the register leaves them out.
// Recipients are the same only when their stored texts are identical.
// Database failures throw DatabaseError.

// How many recipients have more than one such letter.
int countCombinableRecipients(Database& database, const RegisterSearch& search);

// Those recipients (their stored texts), the one with the earliest letter first.
QStringList combinableRecipients(Database& database, const RegisterSearch& search);

// The combinable letters of the recipient, oldest first.
CollectionGroup lettersOfRecipient(Database& database, const RegisterSearch& search, const QString& recipient);

// The combinable letters among the ids, oldest first.
CollectionGroup lettersWithIds(Database& database, const RegisterSearch& search, const QList<qint32>& ids);

// The notice when no recipient has letters to combine: how to combine by hand.
QString noCombinableRecipientsNotice();
