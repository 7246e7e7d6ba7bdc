#pragma once

#include "client/base/Outcome.h"

#include <QString>

// Why a mailing or collection cannot be composed whole, as the user reads it.
// Each text names the mailing (a collection by its head) that is not sent.

// The stored letter of the mailing, or of the collection member, cannot be read.
Outcome unreadableLetterFailure(qint64 mailingId, qint64 memberId);

// The overlay ("Das Briefpapier", "Der Zahlschein") cannot be laid under the page.
Outcome underlayFailure(qint64 mailingId, const QString& overlay, int page);
