/*
 * Turns bytes of unknown encoding into text, trying the strictest evidence first: byte-order mark,
 * then valid UTF-8, then a single-byte code page.
 */
#include "common/TextFileDecoding.h"

#include <QStringDecoder>

QString decodeTextFile(const QByteArray& bytes) {
    if (auto bom = QStringConverter::encodingForData(bytes); bom) {
        QStringDecoder decoder(*bom);  // drops the byte-order mark
        return decoder(bytes);
    }
    return decodeText(bytes);
}

QString decodeText(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder windows1252("windows-1252");
    return windows1252.isValid() ? windows1252(bytes) : QString::fromLatin1(bytes);
}
