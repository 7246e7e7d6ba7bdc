#include "client/recognition/AddressPattern.h"

#include "client/base/PlainHyphens.h"

AddressPattern::AddressPattern(const QString& pattern)
    : caseSensitive(pattern), caseInsensitive(pattern, QRegularExpression::CaseInsensitiveOption) {
    // Compile now, on the thread that builds the pattern, not on first use by a worker.
    caseSensitive.optimize();
    caseInsensitive.optimize();
}

bool AddressPattern::isValid() const { return caseSensitive.isValid(); }

bool AddressPattern::matches(const QString& line) const {
    return caseSensitive.match(withPlainHyphens(line)).hasMatch();
}

bool AddressPattern::matchesIgnoringCase(const QString& line) const {
    return caseInsensitive.match(withPlainHyphens(line)).hasMatch();
}
