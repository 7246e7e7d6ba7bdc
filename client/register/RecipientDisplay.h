#pragma once

#include <QString>

// The recipient as the register (and the combine window) shows it: when the
// text holds two lines with a postal code and town (four digits, a blank and a
// word of letters), everything up to and including the first of them is a
// sender line and is dropped, except the count prefix of a collection
// ("3 Sendungen: "). Any other text stays as it is.
QString shortenedRecipient(const QString& recipient);
