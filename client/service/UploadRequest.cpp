/*
 * Turns one priced letter into the ordered form fields of its upload. The shared envelope comes
 * first and the letter's own fields are appended in sending order, so moving a statement moves a
 * field in the request. The digest is taken once from the PDF bytes and serves both the file part
 * and the separate hash field.
 */
#include "client/service/UploadRequest.h"

#include "client/service/RequestEnvelope.h"

#include <QCryptographicHash>

QByteArray md5Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper();
}

QList<FormField> uploadRequest(const QString& providerId, const LoginData& login, const UploadMailing& mailing,
                               const QString& orderId, const QByteArray& pdf) {
    QList<FormField> fields = requestEnvelope(ServiceAction::Upload, providerId, login);
    // Index 1 places the order id directly behind the envelope's first field, so the envelope must
    // already hold at least one.
    fields.insert(1, {"uniqueid", orderId.toLatin1()});
    if (!mailing.processingDate.isNull())
        fields.append({"processdate", mailing.processingDate.toString(Qt::ISODate).toLatin1()});
    fields.append({"costcentre", mailing.costCentre.toUtf8()});
    const QByteArray digest = md5Hex(pdf);
    fields.append({"data", pdf, FormField::Kind::File, digest});
    fields.append({"md5hash", digest});
    fields.append({"recipient", mailing.recipientText.toUtf8(), FormField::Kind::Utf8Text});
    const MailingOptions& options = mailing.options;
    const std::pair<const char*, int> numbers[] = {
        {"pages", mailing.pageCount},         {"region", options.region}, {"color", options.color},
        {"duplex", options.duplex},           {"c4envelope", options.c4}, {"certifiedmail", options.certifiedMail},
        {"paymentform", options.paymentForm},
    };
    for (const auto& [name, value] : numbers) fields.append({name, QByteArray::number(value)});
    return fields;
}
