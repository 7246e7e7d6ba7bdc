#pragma once

#include "client/store/Database.h"

#include <QByteArray>

#include <optional>

// What the recipient preview of the register shows of a mailing.
struct RecipientPreviewData {
    int region = 0;
    int certifiedMail = 0;
    QByteArray letterPdf;
};

// Reads the preview data of the mailing; nothing when it is no longer stored.
// Runs on the main connection; database errors are thrown.
std::optional<RecipientPreviewData> readRecipientPreviewData(Database& database, qint64 id);
