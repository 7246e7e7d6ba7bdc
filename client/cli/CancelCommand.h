#pragma once

#include "client/cli/ServiceCommandContext.h"

#include <QStringList>

// velmora-cli cancel ID: asks the service to cancel the order of a mailing of
// the sent page, within its 15 minutes. Prints
//   {"id":…, "cancelled":true, "balance":cents|null, "notices":[…]}
// or an {"error":…, "outcome":…, "notices":[…]} object and exits with 2 when
// the order is not cancelled.
int cancelCommand(const ServiceCommandContext& context, const QStringList& arguments);
