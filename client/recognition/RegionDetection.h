#pragma once

#include "client/recognition/AddressPattern.h"
#include "client/store/MailingTypes.h"

#include <QString>
#include <QStringList>

// Beside the stored regions: a page whose address area holds no address.
namespace region {
constexpr int noAddress = -1;
}  // namespace region

// The region of an address from its last line and the line above it (empty when
// the address has one line only). An invalid address pattern gives noAddress.
int DetectRegion(const QStringList& countryList, const QString& last, const QString& secondToLast,
                 const AddressPattern& addressPattern);
