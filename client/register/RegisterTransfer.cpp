/*
 * Copies register rows into the records that the upload and the order cancellation take. A
 * date-time of 0 in a row means that there is none; the date field of the record then keeps its
 * default.
 */
#include "client/register/RegisterTransfer.h"

#include "client/register/RegisterDateTime.h"

namespace {

// QDateTime reads a date and a time without a zone as local time.
QDateTime localTimeOf(qint64 registerDateTime) {
    return QDateTime(RegisterDateTime::date(registerDateTime), RegisterDateTime::time(registerDateTime));
}

}  // namespace

UploadMailing uploadMailingOf(const RegisterRow& row) {
    UploadMailing mailing;
    mailing.id = row.id;
    mailing.recipientText = row.recipientText;
    mailing.addDateTimeText = row.addDateTimeText;
    mailing.pageCount = row.pageCount;
    // The values go by position, so their order matters; flags become 0 or 1, the other three pass
    // on their numbers.
    mailing.options = {row.region,     row.color ? 1 : 0, row.duplex ? 1 : 0,
                       row.c4 ? 1 : 0, row.certifiedMail, row.paymentForm};
    mailing.costCentre = row.costCentre == QStringLiteral("Ohne") ? QString() : row.costCentre;
    if (row.processDateTime != 0) mailing.processingDate = RegisterDateTime::date(row.processDateTime);
    mailing.prices = {row.production, row.productionVat, row.postage, row.postageVat};
    return mailing;
}

CancellableMailing cancellableMailingOf(const RegisterRow& row) {
    CancellableMailing mailing;
    mailing.id = row.id;
    mailing.recipientText = row.recipientText;
    mailing.addDateTimeText = row.addDateTimeText;
    if (row.sentDateTime != 0) mailing.sentAt = localTimeOf(row.sentDateTime);
    mailing.cancelled = row.canceledDateTime != 0;
    return mailing;
}
