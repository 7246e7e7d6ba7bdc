#pragma once

#include "client/store/MailingTypes.h"

#include <QDate>
#include <QString>

// A mailing (or collection, under the id of its head) as the register shows it
// on the ready-to-send page, with what its upload sends and records.
struct UploadMailing {
    qint64 id = 0;
    QString recipientText;    // the recipient lines joined by " * "
    QString addDateTimeText;  // the creation time as stored
    int pageCount = 0;        // grown by the blank pages of two-sided printing
    MailingOptions options;
    QString costCentre;    // empty for none
    QDate processingDate;  // null: as soon as possible
    MailingPrices prices;  // as the register priced it
};
