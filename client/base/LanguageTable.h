#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The language table res/lang.csv: comma-separated values whose header row
// names the columns "parameter" (the text key) and then one language code per
// column; every further row holds one key and its texts. Only const access
// after reading, so any number of threads may look up at the same time.
class LanguageTable {
public:
    // An unreadable table: nothing loaded yet.
    LanguageTable() = default;

    // Reads the file in any encoding the text file decoder accepts. A missing
    // or malformed file gives an unreadable table.
    static LanguageTable fromFile(const QString& path);

    bool isReadable() const { return readable; }

    // The cell of the first row whose key equals key, in the first column
    // headed language; empty when that row is shorter. Nothing when the key or
    // the column does not exist.
    std::optional<QString> find(const QString& key, const QString& language) const;

    // The language codes: the headers from the second column on, in column order.
    QStringList languageCodes() const { return header.mid(1); }

private:
    bool readable = false;
    QStringList header;
    QHash<QString, qsizetype> columnOfLanguage;
    QHash<QString, QStringList> rowOfKey;
};
