#include "client/service/OrderId.h"

#include <QCryptographicHash>
#include <QList>

namespace {

// One byte per character (not per UTF-16 unit): ASCII as it is, anything else "?".
QByteArray asciiOf(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t character : text.toUcs4()) bytes.append(character < 0x80 ? char(character) : '?');
    return bytes;
}

}  // namespace

QString orderIdOf(const QString& providerId, const QString& userName, qint64 mailingId, const QString& recipientText,
                  const QString& addDateTimeText) {
    const QString joined = providerId + userName + QString::number(mailingId) + recipientText + addDateTimeText;
    return QString::fromLatin1(QCryptographicHash::hash(asciiOf(joined), QCryptographicHash::Md5).toHex().toUpper());
}
