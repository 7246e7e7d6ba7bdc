#pragma once

#include <QString>

// The order id under which the service keeps the upload of a mailing: the MD5
// (32 upper-case hex digits) of provider id, login name, mailing id in
// decimal, recipient text and the stored creation time text, joined without
// separators, every character outside ASCII taken as "?". The same mailing of
// the same user always gets the same id, so that sending it again after a lost
// answer names the order already made instead of making a second one, and the
// cancellation names the order the upload made.
QString orderIdOf(const QString& providerId, const QString& userName, qint64 mailingId, const QString& recipientText,
                  const QString& addDateTimeText);
