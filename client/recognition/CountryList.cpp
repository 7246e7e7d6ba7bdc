#include "client/recognition/CountryList.h"

#include "client/base/Log.h"
#include "common/TextFileDecoding.h"

#include <QFile>
#include <QMutex>

#include <optional>

namespace {

const QString fileName = QStringLiteral("regions.csv");

QMutex listMutex;
std::optional<QStringList> countryList;  // guarded by listMutex

std::optional<QStringList> readCountryList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList names;
    for (QString line : decodeTextFile(file.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        // An empty name would match no address line (they carry no leading blank).
        if (!line.isEmpty()) names << line;
    }
    return names;
}

}  // namespace

bool EnsureCountryList(const QString& programFolder, const QString& appDataFolder, QString* error) {
    if (QMutexLocker lock(&listMutex); countryList) return true;

    const QString path = appDataFolder + fileName;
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

QStringList loadedCountryList() {
    QMutexLocker lock(&listMutex);
    return countryList.value_or(QStringList());
}

void discardCountryList() {
    QMutexLocker lock(&listMutex);
    countryList.reset();
}
