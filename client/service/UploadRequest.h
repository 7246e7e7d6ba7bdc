#pragma once

#include "client/service/HttpClient.h"
#include "client/service/UploadMailing.h"
#include "common/LoginData.h"

#include <QByteArray>
#include <QList>

// The MD5 of the bytes as 32 upper-case hex digits.
QByteArray md5Hex(const QByteArray& bytes);

// The upload request of one letter, in the service's order: the envelope with
// the order id after the action; the processing date (yyyy-mm-dd) only when
// the mailing has one; the cost centre always, empty for none; the letter as a
// binary file part named by its MD5; its MD5; the recipient text (UTF-8), the
// page count and the options as decimal numbers.
QList<FormField> uploadRequest(const QString& providerId, const LoginData& login, const UploadMailing& mailing,
                               const QString& orderId, const QByteArray& pdf);
