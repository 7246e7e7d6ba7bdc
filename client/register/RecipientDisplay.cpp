#include "client/register/RecipientDisplay.h"

#include <QRegularExpression>

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isTownLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || QStringView(u"üöäÜÖÄß").contains(c);
}

// Where the next "dddd x" (four digits, a blank, a town letter) starts at or
// after `from`; -1 when there is none.
qsizetype nextPostalTown(const QString& text, qsizetype from) {
    for (qsizetype i = from; i + 5 < text.size(); ++i) {
        if (text[i + 4] == u' ' && isTownLetter(text[i + 5]) && isDigit(text[i]) && isDigit(text[i + 1]) &&
            isDigit(text[i + 2]) && isDigit(text[i + 3]))
            return i;
    }
    return -1;
}

// True when the text may match the pattern below: it needs a postal code and
// town, a line break after it and another postal code and town after that.
// Most recipients fail this cheap test and skip the regular expression.
bool mayHoldSenderLine(const QString& text) {
    const qsizetype first = nextPostalTown(text, 0);
    if (first < 0) return false;
    const qsizetype lineEnd = text.indexOf(u'\n', first);
    return lineEnd >= 0 && nextPostalTown(text, lineEnd + 1) >= 0;
}

}  // namespace

QString shortenedRecipient(const QString& recipient) {
    if (!mayHoldSenderLine(recipient)) return recipient;
    // One per thread: the loads of big registers transform recipients on
    // several threads, which would otherwise wait for each other on a shared one.
    static thread_local const QRegularExpression senderLine(
        QStringLiteral(u"^(\\d Sendungen: )?.+?\\d{4} [a-zA-ZüöäÜÖÄß]+[^\\n]*\\n(.+?\\d{4} [a-zA-ZüöäÜÖÄß]+.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    return QString(recipient).replace(senderLine, QStringLiteral("\\1\\2"));
}
