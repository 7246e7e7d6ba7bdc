#pragma once

#include "client/register/RegisterRow.h"
#include "client/service/OrderCancellation.h"
#include "client/service/UploadMailing.h"

// A row of the ready-to-send page as the upload sends it: the page count and
// prices the register computed, the processing date it shows, no cost centre
// for "Ohne".
UploadMailing uploadMailingOf(const RegisterRow& row);

// A row of the sent page as the order cancellation names it.
CancellableMailing cancellableMailingOf(const RegisterRow& row);
