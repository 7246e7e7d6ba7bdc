/*
 * Splits a recipient into lines kept as spans of one joined text: "A\r\nB" becomes "A * B" with
 * spans at 0 and 4, each of length 1.
 */
#include "client/register/RegisterRow.h"

void RegisterRow::setRecipient(const QString& displayRecipient) {
    static const QString separator = QStringLiteral(" * ");
    recipientText.clear();
    recipientText.reserve(displayRecipient.size() + 2 * displayRecipient.count(u'\n'));
    lineSpans = {};
    int line = 0;
    qsizetype lineStart = 0;
    // Runs one step past the last character, so that a last line without a line end is stored too.
    for (qsizetype i = 0; i <= displayRecipient.size(); ++i) {
        const bool end = i == displayRecipient.size();
        const QChar c = end ? QChar() : displayRecipient[i];
        if (!end && c != u'\r' && c != u'\n') continue;
        // Lines after the sixth stay in the text but get no span.
        if (line < recipientLineCount) lineSpans[line] = {qint32(recipientText.size()), qint32(i - lineStart)};
        recipientText += QStringView(displayRecipient).mid(lineStart, i - lineStart);
        if (end) break;
        if (c == u'\r' && i + 1 < displayRecipient.size() && displayRecipient[i + 1] == u'\n') ++i;
        recipientText += separator;
        lineStart = i + 1;
        ++line;
    }
}
