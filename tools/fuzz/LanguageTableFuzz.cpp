// A language table (lang.csv) of any content, read the way the client loads it
// at start-up: the language list, and texts looked up and filled in for the
// keys the table's rows begin with.

#include "FuzzSupport.h"

#include "client/base/Localisation.h"

#include <QFile>

#include <algorithm>

namespace {

// Few enough to keep a run fast; a table has no limit.
constexpr int languagesTried = 3;
constexpr int keysTried = 20;

// The text before the first comma of each line: mostly the keys of the table's rows.
QStringList likelyKeys(const QByteArray& bytes) {
    QStringList keys;
    for (const QByteArray& line : bytes.split('\n').mid(0, keysTried))
        keys << QString::fromUtf8(line.left(line.indexOf(',')));
    keys << QStringLiteral("client_language") << QStringLiteral("parameter");
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    const QString file = scratchFolder() + "lang.csv";
    {
        QFile out(file);
        expect(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file can be written");
        out.write(bytes);
    }

    Localisation::load(file);
    const QList<LanguageEntry> languages = Localisation::languages();
    const QStringList keys = likelyKeys(bytes);
    for (qsizetype l = 0; l <= std::min<qsizetype>(languages.size(), languagesTried); ++l) {
        Localisation::setLanguage(l < languages.size() ? languages[l].code : QStringLiteral("de"));
        for (const QString& key : keys) {
            Localisation::translateMarked(u'~' + key);
            Localisation::format(key, {QStringLiteral("%2$s"), QStringLiteral("zwei")});
        }
    }
    return 0;
}
