#pragma once

#include <QString>
#include <QStringList>

// The cost-centre names as kept in [userdata] costcentre: the names joined with
// commas, a name with a blank (or a comma or quote) in double quotes, the whole
// value in one more pair of quotes, which the profile reader strips again.
namespace costcentres {

QString toStoredValue(const QStringList& names);

// Splits the value as returned by the profile reader (outer quotes removed):
// at commas only, blanks do not split, quoted names may contain commas.
QStringList fromStoredValue(const QString& value);

}  // namespace costcentres
