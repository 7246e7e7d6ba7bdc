#pragma once

#include <QRegularExpression>
#include <QString>

// The provider's pattern of a postal-code line, for example "12345 Berlin"
// (the provider configuration's address pattern). Compiled once; a pattern
// object may be shared by threads, since matching does not change it.
class AddressPattern {
public:
    explicit AddressPattern(const QString& pattern);

    bool isValid() const;
    // The pattern as given, applied to the whole line with its dash variants read
    // as "-" (see withPlainHyphens); letter case significant.
    bool matches(const QString& line) const;
    bool matchesIgnoringCase(const QString& line) const;

private:
    QRegularExpression caseSensitive;
    QRegularExpression caseInsensitive;
};
