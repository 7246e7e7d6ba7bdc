#pragma once

#include "client/recognition/AddressPattern.h"

#include <QString>
#include <QStringList>

// Region codes of a letter, stored with each mailing.
namespace region {
constexpr int noAddress = -1;
constexpr int inland = 0;               // the last line is a postal-code line
constexpr int inlandNamingGermany = 1;  // the last line names Germany, a postal-code line above it
constexpr int abroad = 2;               // the last line begins with a name of the country list
}  // namespace region

// The region of an address from its last line and the line above it (empty when
// the address has one line only). An invalid address pattern gives noAddress.
int DetectRegion(const QStringList& countryList, const QString& last, const QString& secondToLast,
                 const AddressPattern& addressPattern);
