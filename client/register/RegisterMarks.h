#pragma once

#include "client/base/Outcome.h"
#include "client/register/RegisterRow.h"

#include <QList>

class Database;

// Select all / deselect all: marks (or unmarks) the mailings of the register
// rows with one statement inside the transaction "ChangeOptionOfAllMailings";
// all or nothing. The caller sets the marks of the rows
// (RegisterModel::setAllMarks). A database error comes back as
// the failure of StoreFailure.h.
Outcome markAllMailings(Database& database, const QList<qint32>& mailingIds, bool marked);

// A click on the mark column: the mailing of the row becomes marked when it
// was not, else unmarked. The caller reloads the register. A database error
// comes back as the failure of StoreFailure.h.
Outcome toggleMailingMark(Database& database, const RegisterRow& row);
