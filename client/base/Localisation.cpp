#include "client/base/Localisation.h"

#include "client/base/LanguageTable.h"
#include "client/base/Log.h"

#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

namespace Localisation {
namespace {

LanguageTable table;
QString currentLanguage;

const QString languageNameKey = QStringLiteral("client_language");

QString missingText(const QString& key) { return u'!' + key; }

// The error-log lines written about the loaded table: each is written once, as
// windows look texts up while they paint and a broken table must not fill the
// log with repeats.
QMutex loggedMutex;
QSet<QString> logged;  // guarded by loggedMutex

void logOnce(const QString& line) {
    {
        QMutexLocker lock(&loggedMutex);
        if (logged.contains(line)) return;
        logged.insert(line);
    }
    Log::error(line);
}

// Position 1 to 4 of the placeholder "%n$s" or "%n$S" starting at i, else 0.
int placeholderAt(const QString& text, qsizetype i) {
    if (i + 3 >= text.size() || text[i] != u'%' || text[i + 2] != u'$' || text[i + 3].toLower() != u's') return 0;
    const int position = text[i + 1].digitValue();
    return position >= 1 && position <= 4 ? position : 0;
}

}  // namespace

bool load(const QString& path) {
    table = LanguageTable::fromFile(path);
    QMutexLocker lock(&loggedMutex);
    logged.clear();
    return table.isReadable();
}

void setLanguage(const QString& code) {
    currentLanguage = code;
    QLocale::setDefault(QLocale(code));
}

QString language() { return currentLanguage; }

QString dateFormat() {
    QString format = QLocale(currentLanguage).dateFormat(QLocale::ShortFormat);
    // A two-digit year reads ambiguously in a register reaching back to 2000.
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    return format.replace(shortYear, QStringLiteral("yyyy"));
}

QString timeFormat(bool withSeconds) {
    const QLocale locale(currentLanguage);
    if (!withSeconds) return locale.timeFormat(QLocale::ShortFormat);
    // The long format without the time zone that Qt adds to it.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}

QString text(const QString& key) {
    if (!table.isReadable()) {
        logOnce(QStringLiteral("Beim Abrufen des Sprachbausteins \"%1\" in der Sprache \"%2\" "
                               "ist ein Fehler aufgetreten")
                    .arg(key, currentLanguage));
        return missingText(key);
    }
    return table.find(key, currentLanguage).value_or(missingText(key));
}

// One pass over the looked-up text, so an argument that itself contains
// "%2$s" is inserted as it is.
QString format(const QString& key, const QStringList& args) {
    const QString pattern = text(key);
    QString result;
    result.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const int position = placeholderAt(pattern, i);
        if (position == 0) {
            result += pattern[i];
            continue;
        }
        if (position > args.size()) {
            logOnce(QStringLiteral("Der Sprachbaustein \"%1\" erwartet mehr als %2 Argumente")
                        .arg(key, QString::number(args.size())));
            result += QStringView(pattern).mid(i, 4);
        } else {
            result += args[position - 1];
        }
        i += 3;
    }
    return result;
}

QString translateMarked(const QString& caption) { return caption.startsWith(u'~') ? text(caption.mid(1)) : caption; }

QList<LanguageEntry> languages() {
    QList<LanguageEntry> entries;
    for (const QString& code : table.languageCodes())
        entries.append({table.find(languageNameKey, code).value_or(QString()), code});
    return entries;
}

}  // namespace Localisation
