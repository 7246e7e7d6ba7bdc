#include "common/ProfileFile.h"

#include "QtPrinters.h"
#include "TestFolders.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString ini = folders.path("Velmora.ini");

    void writeRaw(const QByteArray& bytes) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readRaw() {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

struct ReadCase {
    const char* content;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: the default "<default>"
};

TEST_F(ProfileFileTest, ReadsWithProfileSemantics) {
    const ReadCase cases[] = {
        {"[settings]\nlang=en\n", "settings", "lang", "en"},
        {"[Settings]\r\nLANG=en\r\n", "SETTINGS", "Lang", "en"},                // names ignore case
        {"[settings]\nlang = en  \n", "settings", "lang", "en"},                // blanks around trimmed
        {"[settings]\nlang=\"en\"\n", "settings", "lang", "en"},                // one pair of quotes stripped
        {"[settings]\nlang=\"\"en\"\"\n", "settings", "lang", "\"en\""},        // only one pair
        {"[settings]\nlang=\"en\n", "settings", "lang", "\"en"},                // unbalanced stays
        {"[settings]\nlang=a=b\n", "settings", "lang", "a=b"},                  // first '=' separates
        {"[settings]\nlang=\n", "settings", "lang", ""},                        // present but empty
        {"[settings]\nlang=en\nlang=fr\n", "settings", "lang", "en"},           // first key wins
        {"[other]\nlang=en\n", "settings", "lang", nullptr},                    // wrong section
        {"lang=en\n[settings]\n", "settings", "lang", nullptr},                 // key before any section
        {"[settings]\n[x]\nlang=en\n", "settings", "lang", nullptr},            // key of the next section
        {"\xEF\xBB\xBF[settings]\nlang=de\n", "settings", "lang", "de"},        // UTF-8 byte-order mark
        {"[settings]\nname=M\xFCller\n", "settings", "name", "M\xC3\xBCller"},  // Windows-1252
    };
    for (const ReadCase& c : cases) {
        writeRaw(c.content);
        const QString expected = c.expected ? QString::fromUtf8(c.expected) : QString("<default>");
        EXPECT_EQ(profile::readString(ini, c.section, c.key, "<default>"), expected) << c.content;
    }
}

TEST_F(ProfileFileTest, MissingFileGivesDefaults) {
    EXPECT_EQ(profile::readString(ini, "settings", "lang", "de"), "de");
    EXPECT_EQ(profile::readInt(ini, "settings", "sortcolumn", 14), 14);
    EXPECT_TRUE(profile::readBool(ini, "popup_settings", "colour", true));
}

TEST_F(ProfileFileTest, IntegersAndBooleans) {
    writeRaw("[s]\na=1\nb=0\nc=5\nd=yes\ne=-3\nf=\ng=\"1\"\n");
    EXPECT_TRUE(profile::readBool(ini, "s", "a", false));
    EXPECT_FALSE(profile::readBool(ini, "s", "b", true));
    EXPECT_TRUE(profile::readBool(ini, "s", "c", false));   // any integer other than 0
    EXPECT_FALSE(profile::readBool(ini, "s", "d", false));  // not an integer: the default
    EXPECT_TRUE(profile::readBool(ini, "s", "d", true));
    EXPECT_EQ(profile::readInt(ini, "s", "e", 0), -3);
    EXPECT_EQ(profile::readInt(ini, "s", "f", 7), 7);
    EXPECT_TRUE(profile::readBool(ini, "s", "g", false));
}

TEST_F(ProfileFileTest, WritesIntoExistingLayout) {
    writeRaw("; note\n[settings]\nLang=de\n\n[position]\nmainformtop=4\n");
    profile::writeString(ini, "SETTINGS", "lang", "en");  // replaced in place, spelling kept
    profile::writeInt(ini, "settings", "sortcolumn", 3);  // appended to its section
    profile::writeBool(ini, "archiv", "print", true);     // new section at the end
    EXPECT_EQ(readRaw(),
              "; note\n[settings]\nLang=en\nsortcolumn=3\n\n[position]\nmainformtop=4\n"
              "[archiv]\nprint=1\n");
    EXPECT_EQ(profile::readString(ini, "settings", "lang"), "en");
    EXPECT_EQ(profile::readInt(ini, "position", "mainformtop", 0), 4);
}

// A file made readable by others (an older client, a copy) is private again after the next write.
TEST_F(ProfileFileTest, EveryWriteLeavesTheFilePrivate) {
    const auto othersMay = [&] {
        return QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther);
    };
    profile::writeString(ini, "userdata", "password", "x");
    EXPECT_EQ(othersMay(), 0);
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    profile::writeString(ini, "userdata", "password", "y");
    EXPECT_EQ(othersMay(), 0);
}

TEST_F(ProfileFileTest, RejectsEntriesThatWouldCorruptTheFile) {
    EXPECT_THROW(profile::writeString(ini, "s", "k", "two\nlines"), profile::WriteError);
    EXPECT_THROW(profile::writeString(ini, "s", "a=b", "v"), profile::WriteError);
    EXPECT_THROW(profile::writeString(folders.path("missing/Velmora.ini"), "s", "k", "v"), profile::WriteError);
    EXPECT_FALSE(QFileInfo::exists(ini));
}

// Two writers (the client and printsmith) change the file at the same time:
// no write may be lost and no reader may see a half-written file.
TEST_F(ProfileFileTest, ConcurrentWritersLoseNothing) {
    constexpr int perWriter = 60;
    std::atomic<bool> sawBrokenFile = false;
    auto writer = [&](const QString& section) {
        for (int i = 0; i < perWriter; ++i) profile::writeInt(ini, section, QString("k%1").arg(i), i);
    };
    auto reader = [&] {
        for (int i = 0; i < 200; ++i) {
            const QByteArray bytes = readRaw();
            if (!bytes.isEmpty() && !bytes.endsWith('\n')) sawBrokenFile = true;
        }
    };
    std::thread a(writer, "client"), b(writer, "printsmith"), r(reader);
    a.join();
    b.join();
    r.join();
    EXPECT_FALSE(sawBrokenFile);
    for (int i = 0; i < perWriter; ++i) {
        EXPECT_EQ(profile::readInt(ini, "client", QString("k%1").arg(i), -1), i);
        EXPECT_EQ(profile::readInt(ini, "printsmith", QString("k%1").arg(i), -1), i);
    }
}

}  // namespace
