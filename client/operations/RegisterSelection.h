#pragma once

#include "client/register/RegisterPage.h"
#include "client/register/RegisterRow.h"

#include <QList>

#include <optional>

class Installation;

// Mailings of the register as it lists them now, priced from the stored
// service settings: for the operations that velmora-cli runs on ids or on
// the check marks.
namespace registerselection {

// The checked rows of the page in the register's order.
QList<RegisterRow> checkedRows(Installation& installation, RegisterPage page);
// The rows of the ids, in their order, from either page; nothing when an id is not listed.
std::optional<QList<RegisterRow>> rowsOf(Installation& installation, const QList<qint32>& ids);

}  // namespace registerselection
