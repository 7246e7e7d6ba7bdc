#pragma once

#include "client/store/Database.h"

#include <QDateTime>

// Records that the service cancelled the order of the mailing: CanceledDateTime
// becomes the local time `when` in the stored text form (yyyy-mm-dd
// hh:nn:ss.zzz). Runs on the main connection; database errors are thrown.
void recordCancellation(Database& database, qint64 id, const QDateTime& when);
