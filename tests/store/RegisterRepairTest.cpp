/*
 * Damages a register of letters in several ways and compares what the damage search reports and
 * what the repair leaves behind. The parameterised test stores the letters, applies one damage,
 * takes the bytes of the file and its log, then searches, repairs, searches again and counts the
 * letters. That order matters: the bytes must be read after the damage and before the search to
 * show that searching changes nothing. The remaining tests cover files that must pass as
 * undamaged, with a log or a rollback journal of their own, and a second repair of the same path.
 */
#include "client/store/RegisterFileCheck.h"
#include "client/store/RegisterRepair.h"

#include "CurrentDatabase.h"
#include "RegisterOfLetters.h"
#include "TestFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Must stay a multiple of 3: foreignLog deletes the letters whose Id divides by 3, and its case
// expects exactly letterCount * 2 / 3. With 300, 100 go and 200 stay; with 301, 201 would stay but
// 200 be expected.
constexpr int letterCount = 300;

// A file that can't be opened gives the same empty result as an empty one, so the tests ask
// separately whether a log exists.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this function; the caller runs on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The join counts a letter only if both its Mailings row and its Content row survived.
qint64 letters(const QString& path, const QString& ini) {
    Database database = openCurrentDatabase(path, ini);
    return database.queryValue("SELECT count(*) FROM Mailings JOIN Content ON Content.Mailing = Mailings.Id");
}

// The copies of damaged files beside the register, without their logs.
QStringList kept(const QString& folder) {
    QStringList copies = QDir(folder).entryList({"main.db.damaged-*"}, QDir::Files, QDir::Name);
    // A kept log has the copy's name plus a suffix, so the pattern above finds it too.
    copies.removeIf([](const QString& name) { return name.endsWith("-wal") || name.endsWith("-shm"); });
    return copies;
}

struct Damage {
    const char* name;
    std::function<void(const QString& path, const QString& ini)> apply;
    RegisterDamage::Kind kind;
    qint64 fewestRecovered;  // letters the repaired file holds at least
    qint64 mostRecovered;
};

void changeMiddlePage(const QString& path, const QString&) { ASSERT_TRUE(overwriteMiddlePage(path)); }

// The first half still holds SQLite's header, so the file is recognised as a database and counts
// as Damaged, not as NotADatabase.
void cutShort(const QString& path, const QString&) {
    const QByteArray bytes = bytesOf(path);
    writeBytes(path, bytes.left(bytes.size() / 2));
}

void notADatabase(const QString& path, const QString&) { writeBytes(path, QByteArray("Kein SQLite.\n").repeated(300)); }

// The log of an older state of the file, left by a crash, beside a copy
// of the file that went on without it (vacuumed, so its pages moved).
void foreignLog(const QString& path, const QString& ini) {
    const QString other = path + ".other";
    QFile::copy(path, other);
    {
        // The block closes this connection before the rename below, which moves the main file
        // alone: changes still in the copy's log would be left behind.
        Database database = openCurrentDatabase(other, ini);
        database.execute("DELETE FROM Mailings WHERE Id % 3 = 0");
        database.execute("VACUUM");
    }
    {
        Database database = openCurrentDatabase(path, ini);
        // Without automatic checkpoints the update stays in the log instead of moving into the
        // file.
        database.queryValue("PRAGMA wal_autocheckpoint = 0");
        database.execute("UPDATE Mailings SET Color = 1");
        // Read while the connection is open, because SQLite removes the log when the last
        // connection closes.
        const QByteArray log = bytesOf(writeAheadLogOf(path));
        database.close();
        QFile::remove(path);
        QFile::rename(other, path);
        writeBytes(writeAheadLogOf(path), log);
    }
    // The shared-memory index belongs to the log; SQLite rebuilds it from the log when it is
    // missing.
    QFile::remove(path + "-shm");
}

class RegisterRepairTest : public ::testing::TestWithParam<Damage> {
protected:
    // Declared first because the initialisers of path and ini use it, and members are initialised
    // in this order.
    TestFolders folders;
    QString path = folders.path("main.db");
    QString ini = folders.path("Velmora.ini");
};

TEST_P(RegisterRepairTest, DamageIsNamedUntouchedAndRepairedBehindACopy) {
    const Damage& damage = GetParam();
    storeLetters(path, ini, letterCount);
    damage.apply(path, ini);
    const QByteArray damagedFile = bytesOf(path);
    const bool hadLog = QFileInfo::exists(writeAheadLogOf(path));
    const QByteArray damagedLog = bytesOf(writeAheadLogOf(path));

    const std::optional<RegisterDamage> found = findRegisterDamage(path);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->kind, damage.kind);
    EXPECT_FALSE(found->finding.isEmpty());
    // SQLite's integrity check can head its report with a line such as "*** in database main ***";
    // the finding has to be a single line without it.
    EXPECT_FALSE(found->finding.contains(u'\n') || found->finding.startsWith("***")) << found->finding.toStdString();
    // Looking changed nothing and left no log behind.
    EXPECT_EQ(bytesOf(path), damagedFile);
    EXPECT_EQ(QFileInfo::exists(writeAheadLogOf(path)), hadLog);
    EXPECT_EQ(bytesOf(writeAheadLogOf(path)), damagedLog);

    const RegisterRepair repair = repairRegisterFile(path);
    ASSERT_EQ(repair.result, RegisterRepair::Result::Repaired) << repair.error.toStdString();
    ASSERT_EQ(kept(folders.path()), QStringList{QFileInfo(repair.keptCopy).fileName()});
    EXPECT_EQ(bytesOf(repair.keptCopy), damagedFile);
    // The log is kept under the name that belongs to the copy, so SQLite would still pair the two.
    if (hadLog) EXPECT_EQ(bytesOf(writeAheadLogOf(repair.keptCopy)), damagedLog);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // Searched before letters() opens the file, so the result is judged as the repair left it.
    EXPECT_FALSE(findRegisterDamage(path).has_value());
    const qint64 recovered = letters(path, ini);
    EXPECT_GE(recovered, damage.fewestRecovered);
    EXPECT_LE(recovered, damage.mostRecovered);
}

// With 300 letters, a changed page must leave 225 to 300 and a cut file 1 to 299, so something is
// saved and something lost. A file that was no database gives an empty register. The names become
// part of the test names, where GoogleTest allows no spaces.
INSTANTIATE_TEST_SUITE_P(
    Damages, RegisterRepairTest,
    ::testing::Values(
        Damage{"ChangedMiddlePage", changeMiddlePage, RegisterDamage::Kind::Damaged, letterCount * 3 / 4, letterCount},
        Damage{"CutShort", cutShort, RegisterDamage::Kind::Damaged, 1, letterCount - 1},
        Damage{"NotADatabase", notADatabase, RegisterDamage::Kind::NotADatabase, 0, 0},
        // The file alone is kept: the letters of the copy that went on.
        Damage{"ForeignLog", foreignLog, RegisterDamage::Kind::ForeignLog, letterCount * 2 / 3, letterCount * 2 / 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegisterRepair, SoundFileAndItsOwnLogAreLeftAlone) {
    TestFolders folders;
    const QString path = folders.path("main.db");
    storeLetters(path, folders.path("Velmora.ini"), letterCount);
    // A crash leaves the file's own log: that is no damage.
    Database database(path);
    // The connection stays open to the end of the test, as closing it would fold the log into the
    // file and remove it.
    database.queryValue("PRAGMA wal_autocheckpoint = 0");
    database.execute("UPDATE Mailings SET Color = 1");
    const QByteArray file = bytesOf(path);
    const QByteArray log = bytesOf(writeAheadLogOf(path));
    ASSERT_FALSE(log.isEmpty());

    EXPECT_FALSE(findRegisterDamage(path).has_value());
    EXPECT_EQ(repairRegisterFile(path).result, RegisterRepair::Result::NothingToRepair);
    EXPECT_TRUE(kept(folders.path()).isEmpty());
    EXPECT_EQ(bytesOf(path), file);
    EXPECT_EQ(bytesOf(writeAheadLogOf(path)), log);
    EXPECT_FALSE(findRegisterDamage(folders.path("missing.db")).has_value());
}

// A crash in the middle of a transaction of a file without a write-ahead log
// leaves it half written beside its rollback journal: no damage, as opening
// it plays the journal back.
TEST(RegisterRepair, FileOfACutTransactionWithItsJournalIsNoDamage) {
    TestFolders folders;
    const QString path = folders.path("main.db");
    storeLetters(path, folders.path("Velmora.ini"), letterCount);
    const QString crashed = folders.path("crashed.db");
    {
        Database database(path);
        database.queryValue("PRAGMA journal_mode = DELETE");
        database.queryValue("PRAGMA cache_size = 2");  // changed pages reach the file before the commit
        database.begin();
        // Each PDF grows from 1500 to 3000 bytes, far more changed pages than a cache of two can
        // hold.
        database.execute("UPDATE Content SET Data = zeroblob(3000)");
        database.execute("DELETE FROM Mailings WHERE Id % 2 = 0");
        ASSERT_TRUE(QFileInfo::exists(path + "-journal"));
        // Both copies are taken before the rollback, and the journal takes the new file's name
        // because SQLite looks for it there.
        ASSERT_TRUE(QFile::copy(path, crashed));
        ASSERT_TRUE(QFile::copy(path + "-journal", crashed + "-journal"));
        database.rollback();
    }
    EXPECT_FALSE(findRegisterDamage(crashed).has_value());
    EXPECT_EQ(repairRegisterFile(crashed).result, RegisterRepair::Result::NothingToRepair);
    // Opening the copy undoes the deletion of every second letter: 300 are counted, not 150.
    EXPECT_EQ(letters(crashed, folders.path("Velmora.ini")), letterCount);
}

TEST(RegisterRepair, TwoRepairsKeepTwoCopies) {
    TestFolders folders;
    const QString path = folders.path("main.db");
    notADatabase(path, {});
    ASSERT_EQ(repairRegisterFile(path).result, RegisterRepair::Result::Repaired);
    // Damages the repaired file again under the same path, so the second copy needs a name of its
    // own and must not replace the first.
    notADatabase(path, {});
    ASSERT_EQ(repairRegisterFile(path).result, RegisterRepair::Result::Repaired);
    EXPECT_EQ(kept(folders.path()).size(), 2);
}

}  // namespace
