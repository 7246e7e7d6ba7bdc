#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One language column of the language table, as offered in the language list.
struct LanguageEntry {
    QString displayName;  // the column's cell in the row client_language
    QString code;         // the column's header
    bool operator==(const LanguageEntry&) const = default;
};

// The user-visible texts of the client, looked up by text key in the language
// table. load and setLanguage belong to start-up, before any other thread
// exists; afterwards the table and the language are only read, so every other
// function may run on several threads at once without a lock.
namespace Localisation {

// Replaces the table by the file at path; false when the file is missing or
// malformed (every lookup then gives "!" + key; the error log gets one line per key).
bool load(const QString& path);

// Also makes the language's locale Qt's default, so that calendars, date
// fields and month and day names follow the program's language, whatever the
// system's locale.
void setLanguage(const QString& code);
QString language();

// The date format of the program's language, with the year in four digits
// (German: dd.MM.yyyy).
QString dateFormat();
// The time format of the program's language, with or without seconds (German:
// HH:mm:ss, HH:mm).
QString timeFormat(bool withSeconds);

// The text of key in the current language; "!" + key when the key or the
// language column is missing. An empty cell gives an empty text.
QString text(const QString& key);

// The text of key with %1$s to %4$s (also %1$S …) replaced by args[0] to
// args[3]. A placeholder beyond the arguments given (a fault of the installed
// table) stays in the text as written, so the user sees where something is
// missing, and the error log gets one line per key.
QString format(const QString& key, const QStringList& args);

// "~key" names a text key: gives text(key); any other caption is returned as it is.
QString translateMarked(const QString& caption);

// One entry per language column in column order; empty when the table has no
// language column or is unreadable.
QList<LanguageEntry> languages();

}  // namespace Localisation
