#pragma once

#include <QString>
#include <QStringList>

// The country list regions.csv: one country name per line, as it can stand in
// the last line of an address abroad. The process keeps one copy in memory; it
// is loaded on the main thread before a worker starts and only read by workers.

// Loads the list unless it is in memory. When the application data folder has
// no regions.csv yet, the copy shipped in the program folder's res/ is copied
// there first. When that fails or the file cannot be read, the result is false
// and `error` receives the text for the user; the caller processes nothing.
// Both folders end with a separator.
bool EnsureCountryList(const QString& programFolder, const QString& appDataFolder, QString* error = nullptr);

// The list in memory; empty while none is loaded. Safe from any thread.
QStringList loadedCountryList();

// Whether the bytes are a country list this reader can use: text (UTF-8, UTF-16
// or Windows-1252) of at least one name, one name per line and nothing else,
// so no control characters, no markup, no second column (a semicolon or a
// tab) and no line longer than a country name can be. When they are not,
// `defect` receives the reason for the error log.
bool isCountryListText(const QByteArray& bytes, QString* defect = nullptr);

// Forgets the list in memory, so that the next EnsureCountryList reads the file
// again (after a newer list has replaced it).
void discardCountryList();
