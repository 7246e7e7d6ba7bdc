#pragma once

#include <QList>

class Database;

// Deletes the mailings with these ids (their content and placeholders go with
// them) in one savepoint, which a caller's transaction may hold, one bound
// statement per id. Rolls back and throws DatabaseError when a statement
// fails. No ids: nothing happens.
void deleteMailings(Database& database, const QList<qint64>& ids);
