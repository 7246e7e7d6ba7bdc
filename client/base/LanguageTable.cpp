#include "client/base/LanguageTable.h"

#include "common/TextFileDecoding.h"

#include <QFile>

namespace {

using Records = QList<QStringList>;

bool endsCell(QChar c) { return c == u',' || c == u'\r' || c == u'\n'; }

// Splits CSV text into records (RFC 4180): cells are separated by commas and
// records by CR LF, LF or CR; a cell in double quotes may hold commas, line
// breaks and "" for one quote. A quote inside an unquoted cell is kept as it
// is. The text is malformed (nothing returned) when a quoted cell is not
// closed before the end or is followed by anything but a comma or a line end:
// a stray quote would otherwise shift every later cell silently.
std::optional<Records> parseCsv(QStringView text) {
    Records records;
    QStringList record;
    qsizetype i = 0;
    const qsizetype end = text.size();
    for (;;) {
        QString cell;
        if (i < end && text[i] == u'"') {
            for (++i;; ++i) {
                if (i == end) return std::nullopt;
                if (text[i] == u'"') {
                    if (i + 1 < end && text[i + 1] == u'"') {
                        ++i;
                    } else {
                        break;
                    }
                }
                cell += text[i];
            }
            ++i;  // the closing quote
            if (i < end && !endsCell(text[i])) return std::nullopt;
        } else {
            while (i < end && !endsCell(text[i])) cell += text[i++];
        }
        record.append(cell);
        if (i < end && text[i] == u',') {
            ++i;
            continue;
        }
        records.append(record);
        record.clear();
        if (i < end && text[i] == u'\r') ++i;
        if (i < end && text[i] == u'\n') ++i;
        if (i == end) return records;
    }
}

}  // namespace

// Besides the CSV syntax, a table is malformed when its first header cell is
// not "parameter": then the file is no language table at all.
LanguageTable LanguageTable::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const std::optional<Records> records = parseCsv(decodeTextFile(file.readAll()));
    if (!records || records->first().first() != u"parameter") return {};

    LanguageTable table;
    table.readable = true;
    table.header = records->first();
    // The first column with a header and the first row with a key win.
    for (qsizetype column = 1; column < table.header.size(); ++column) {
        if (!table.columnOfLanguage.contains(table.header[column]))
            table.columnOfLanguage.insert(table.header[column], column);
    }
    for (qsizetype row = 1; row < records->size(); ++row) {
        const QStringList& record = records->at(row);
        if (!table.rowOfKey.contains(record.first())) table.rowOfKey.insert(record.first(), record);
    }
    return table;
}

std::optional<QString> LanguageTable::find(const QString& key, const QString& language) const {
    const auto row = rowOfKey.constFind(key);
    const auto column = columnOfLanguage.constFind(language);
    if (row == rowOfKey.constEnd() || column == columnOfLanguage.constEnd()) return std::nullopt;
    return row->value(*column);
}
