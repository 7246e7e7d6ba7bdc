#include "client/base/PlainHyphens.h"

namespace {

bool isHyphenVariant(QChar c) {
    const char16_t code = c.unicode();
    return (code >= 0x2010 && code <= 0x2015) || code == 0x2212 || code == 0xFE58 || code == 0xFE63 || code == 0xFF0D;
}

}  // namespace

QString withPlainHyphens(const QString& text) {
    QString plain = text;  // shares the text until a dash is found
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (isHyphenVariant(plain.at(i))) plain[i] = u'-';
    return plain;
}
