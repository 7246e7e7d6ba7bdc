/*
 * Keeps one process-wide list of names read from a text file, one name per line. EnsureCountryList
 * fills it on the first call, copying the file from the program folder when the data folder has
 * none; later calls return at once until discardCountryList empties it. loadedCountryList hands
 * out the current list without loading anything, so EnsureCountryList has to succeed first.
 * isCountryListText checks bytes on their own and leaves the shared list alone.
 */
#include "client/recognition/CountryList.h"

#include "client/base/Log.h"
#include "common/TextFileDecoding.h"

#include <QFile>
#include <QMutex>

#include <optional>

namespace {

const QString fileName = QStringLiteral("regions.csv");

QMutex listMutex;
// No value means not loaded yet; an empty list counts as loaded and is not read again.
std::optional<QStringList> countryList;  // guarded by listMutex

// The longest name the list may hold; the longest country names have about 60 characters.
constexpr qsizetype longestName = 100;

// The lines of the text without their line ends, empty ones included.
QStringList linesOf(const QByteArray& bytes) {
    // A final line end yields one more, empty line: "A\r\nB\r\n" becomes "A", "B" and "".
    QStringList lines = decodeTextFile(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    return lines;
}

std::optional<QStringList> readCountryList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList names = linesOf(file.readAll());
    // An empty name would match no address line (they carry no leading blank).
    names.removeAll(QString());
    return names;
}

// Why the line cannot be a country name; empty when it can.
QString lineDefect(const QString& line) {
    // Exactly 100 UTF-16 units still pass, 101 do not.
    if (line.size() > longestName) return QStringLiteral("eine Zeile ist länger als %1 Zeichen").arg(longestName);
    for (QChar c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return QStringLiteral("sie enthält Steuerzeichen (keine Textdatei)");
        if (c == u'<' || c == u'>') return QStringLiteral("sie enthält Auszeichnungen (HTML oder XML)");
        if (c == u';' || c == u'\t') return QStringLiteral("sie hat mehr als eine Spalte");
    }
    return QString();
}

}  // namespace

bool EnsureCountryList(const QString& programFolder, const QString& appDataFolder, QString* error) {
    // The lock ends with this if statement. QMutex is not recursive, so holding it on to the
    // second lock below would deadlock.
    if (QMutexLocker lock(&listMutex); countryList) return true;

    // Plain concatenation: both folders must end with a separator.
    const QString path = appDataFolder + fileName;
    // A file already in place is used as it is, never overwritten.
    if (!QFile::exists(path) && !QFile::copy(programFolder + "res/" + fileName, path)) {
        if (error)
            *error = QStringLiteral(
                "Die Datei regions.csv konnte nicht in das Anwendungsdateienverzeichnis kopiert werden. "
                "Bitte stellen Sie vor dem Start dieser Software eine Internetverbindung her.");
        return false;
    }
    std::optional<QStringList> names = readCountryList(path);
    if (!names) {
        const QString message = "Die Datei \"" + path + "\" konnte nicht gelesen werden.";
        Log::error(message);
        if (error) *error = message;
        return false;
    }
    QMutexLocker lock(&listMutex);
    countryList = std::move(names);
    return true;
}

// Stops at the first defect. Empty lines are accepted, but at least one line must not be empty. On
// success *defect is set to an empty string.
bool isCountryListText(const QByteArray& bytes, QString* defect) {
    QString reason;
    bool anyName = false;
    for (const QString& line : linesOf(bytes)) {
        reason = lineDefect(line);
        if (!reason.isEmpty()) break;
        anyName = anyName || !line.isEmpty();
    }
    if (reason.isEmpty() && !anyName) reason = QStringLiteral("sie enthält keinen Ländernamen");
    if (defect) *defect = reason;
    return reason.isEmpty();
}

// Returns a copy, which stays valid after a discard; empty when nothing is loaded.
QStringList loadedCountryList() {
    QMutexLocker lock(&listMutex);
    return countryList.value_or(QStringList());
}

void discardCountryList() {
    QMutexLocker lock(&listMutex);
    countryList.reset();
}
