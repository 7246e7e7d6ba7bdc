/*
 * Converts between a list of names and one comma-separated text. Writing adds an outer pair of
 * quotes that parsing does not expect, so a stored value must pass through the profile reader
 * before it is split.
 */
#include "common/CostCentreList.h"

namespace costcentres {

QString toStoredValue(const QStringList& names) {
    QStringList parts;
    for (const QString& name : names) {
        const bool quote = name.contains(' ') || name.contains(',') || name.contains('"');
        // The names A and B C are stored as "A,"B C"".
        parts << (quote ? '"' + QString(name).replace("\"", "\"\"") + '"' : name);
    }
    return '"' + parts.join(',') + '"';
}

QStringList fromStoredValue(const QString& value) {
    QStringList names;
    // Without this an empty value would give one empty name.
    if (value.isEmpty()) return names;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted) {
            if (c == '"' && i + 1 < value.size() && value[i + 1] == '"') {
                current += '"';
                // Skips the second quote of a doubled pair.
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            names << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // No comma follows the last name, so it is added here.
    names << current;
    return names;
}

}  // namespace costcentres
