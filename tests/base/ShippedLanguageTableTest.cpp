#include "client/base/Localisation.h"

#include "QtPrinters.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// One text key the program uses and the number of arguments its callers pass
// to text format (0 for keys that are only looked up).
struct UsedKey {
    QString key;
    int argumentCount = 0;
};

// tests/base/text_keys.txt: one key per line, followed by its argument count
// when callers fill placeholders.
QList<UsedKey> usedKeys() {
    QFile file(VELMORA_SOURCE_DIR "/tests/base/text_keys.txt");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<UsedKey> keys;
    QTextStream lines(&file);
    while (!lines.atEnd()) {
        const QStringList fields = lines.readLine().split(' ', Qt::SkipEmptyParts);
        if (!fields.isEmpty()) keys.append({fields[0], fields.value(1, "0").toInt()});
    }
    return keys;
}

TEST(ShippedLanguageTableTest, HasAGermanTextForEveryUsedKey) {
    ASSERT_TRUE(Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv"));
    Localisation::setLanguage("de");
    const QList<LanguageEntry> german = {{"Deutsch", "de"}};
    EXPECT_EQ(Localisation::languages(), german);

    const QList<UsedKey> keys = usedKeys();
    EXPECT_EQ(keys.size(), 341);
    for (const UsedKey& used : keys) {
        const QString text = Localisation::text(used.key);
        EXPECT_FALSE(text.isEmpty()) << qPrintable(used.key);
        EXPECT_NE(text, '!' + used.key) << qPrintable(used.key);

        // The text needs no argument beyond those its callers pass and uses the last of them.
        QStringList arguments;
        for (int i = 1; i <= used.argumentCount; ++i) arguments.append(QString::number(i));
        EXPECT_FALSE(Localisation::format(used.key, arguments).contains(QRegularExpression("%[1-4]\\$[sS]")))
            << qPrintable(used.key);
        if (used.argumentCount > 0) {
            arguments.removeLast();
            EXPECT_TRUE(Localisation::format(used.key, arguments).contains(QString("%%1$").arg(used.argumentCount)))
                << qPrintable(used.key);
        }
    }
}

}  // namespace
