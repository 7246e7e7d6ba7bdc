/*
 * Checks how stationery sets from the settings become stored copies in the Paper table, how
 * mailings refer to them and when a copy goes away. rebuildStationery stores or voids copies and
 * returns the menu entries; the option commands then tie a mailing to the newest copy of a name.
 * Tests that need a void copy assign the set first, then rewrite the PDF and rebuild, since a copy
 * in use by an unsent mailing is kept as void.
 */
#include "client/register/OptionCommands.h"
#include "client/register/RegisterDeletion.h"
#include "client/register/StationerySettings.h"
#include "common/ProfileFile.h"

#include "RegisterFixture.h"
#include "support/SimplePdfWriter.h"

#include <QDir>
#include <QFile>

namespace {

class StationeryTest : public RegisterTest {
protected:
    QString ini = folders.path("Velmora.ini");

    // A one-page PDF whose text tells its version apart.
    QString paperFile(const QString& name, const QString& text) {
        // A second call with the same name replaces the file under the same path, so the settings
        // stay equal while the contents change.
        QDir().mkpath(folders.path("papier"));
        SimplePdfWriter pdf;
        pdf.addPage();
        pdf.addText(20, 20, text);
        const QString path = folders.path("papier/" + name);
        pdf.save(path);
        return path;
    }

    // pairs is a flat list with three fields for each set, a name and two PDF paths, split by
    // semicolons; one of the paths may be empty.
    StationeryMenu rebuild(const QString& pairs, bool withoutIsDefault) {
        return rebuildStationery(db, StationerySettings::parse(pairs, withoutIsDefault));
    }

    // Name and void mark of every stored copy, by id.
    QStringList storedSets() {
        QStringList sets;
        for (QueryResult row = db.query("SELECT Name, Void FROM Paper ORDER BY Id"); !row.eof(); row.next())
            sets << row.columnText(0) + (row.columnInt64(1) ? " (void)" : "");
        return sets;
    }
};

TEST_F(StationeryTest, TheMenuFollowsTheSettings) {
    const QString head = paperFile("kopf.pdf", "KOPF");
    const QString next = paperFile("folge.pdf", "FOLGE");
    const QString missing = folders.path("papier/fehlt.pdf");
    const QString notPdf = folders.path("papier/bild.pdf");
    // Opening for writing leaves an empty file, so the path exists but holds no PDF.
    QFile(notPdf).open(QIODevice::WriteOnly);
    // In the row "no name, no paths" the fields fall into two sets, an empty name with kopf.pdf
    // and Leer with two empty paths; both are dropped. The malformed row ends after two fields
    // where a set needs three. The flag decides whether Ohne stands first or last.
    const struct {
        const char* name;
        QString pairs;
        bool withoutIsDefault;
        QStringList entries;
        QStringList stored;
    } cases[] = {
        {"default set first", "Firma;" + head + ";" + next, false, {"Firma", "Ohne"}, {"Firma"}},
        {"no default: Ohne first", "Firma;" + head + ";" + next, true, {"Ohne", "Firma"}, {"Firma"}},
        {"nothing stored", "", true, {"Ohne"}, {}},
        {"reserved name", "<none>;;", false, {"Ohne", "Ohne"}, {}},
        {"missing file", "Firma;" + missing + ";", true, {"Ohne"}, {}},
        {"no PDF", "Firma;;" + notPdf, true, {"Ohne"}, {}},
        {"no name, no paths", ";" + head + ";;Leer;;", true, {"Ohne"}, {}},
        {"malformed", "Firma;" + head, false, {"Ohne"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies stored by the case before would otherwise show up in storedSets.
        db.execute("DELETE FROM Paper");

        const StationeryMenu menu = rebuild(c.pairs, c.withoutIsDefault);

        EXPECT_EQ(menu.entries, c.entries);
        EXPECT_EQ(storedSets(), c.stored);
    }
}

// Changed file contents give a new copy under the same name; the old copy
// stays void while an unsent mailing uses it and goes once none does.
TEST_F(StationeryTest, ChangedFilesGiveANewCopyAndTheOldOneGoesWhenUnused) {
    const QString head = paperFile("kopf.pdf", "KOPF 1");
    const QString pairs = "Firma;" + head + ";";
    rebuild(pairs, false);
    // Written with this-> because the new variable already hides the method of the same name in
    // its own initialiser.
    const qint64 letter = add(this->letter());
    ASSERT_TRUE(OptionCommands::setStationery(db, load().front(), "Firma").written);

    paperFile("kopf.pdf", "KOPF 2");
    StationeryMenu menu = rebuild(pairs, false);
    EXPECT_EQ(storedSets(), (QStringList{"Firma (void)", "Firma"}));
    EXPECT_EQ(menu.removedSets, 0);
    const RegisterRow row = load().front();
    EXPECT_FALSE(OptionCommands::voidStationeryNotice(db, row).isEmpty());

    // Choosing the same name again moves the mailing from the void copy to the new one; with its
    // last user gone, the void copy is deleted by the same command.
    const CommandOutcome changed = OptionCommands::setStationery(db, row, "Firma");
    EXPECT_TRUE(changed.stationeryRemoved);
    EXPECT_EQ(storedSets(), QStringList{"Firma"});
    EXPECT_TRUE(OptionCommands::voidStationeryNotice(db, load().front()).isEmpty());

    // The same files again revive the copy instead of storing another one.
    rebuild(pairs, false);
    EXPECT_EQ(storedSets(), QStringList{"Firma"});
    EXPECT_GT(letter, 0);
}

// A void copy goes with the last mailing that used it, not only at the next
// start; one still in use stays.
TEST_F(StationeryTest, DeletingTheLastMailingOfAVoidCopyRemovesIt) {
    const QString head = paperFile("kopf.pdf", "KOPF 1");
    rebuild("Firma;" + head + ";", false);
    const qint64 first = add(letter());
    const qint64 second = add(letter());
    // Assigned before the file changes, so both mailings hold the copy that the next rebuild
    // voids.
    for (const RegisterRow& row : load()) ASSERT_TRUE(OptionCommands::setStationery(db, row, "Firma").written);
    paperFile("kopf.pdf", "KOPF 2");
    rebuild("Firma;" + head + ";", false);
    ASSERT_EQ(storedSets(), (QStringList{"Firma (void)", "Firma"}));

    ASSERT_TRUE(deleteRegisterMailings(db, {first}).ok());
    EXPECT_EQ(storedSets(), (QStringList{"Firma (void)", "Firma"}));

    ASSERT_TRUE(deleteRegisterMailings(db, {second}).ok());
    EXPECT_EQ(storedSets(), QStringList{"Firma"});
}

TEST_F(StationeryTest, CommandsAssignTheNewestCopyOrNone) {
    rebuild("Firma;" + paperFile("kopf.pdf", "KOPF") + ";", true);
    const qint64 single = add(letter());
    const qint64 head = add(letter());
    const qint64 member = add(letter());
    combine({head, member});
    // Read after combine, so the row of head already belongs to a collection, for which
    // setStationery writes nothing below.
    RegisterRows rows = load();
    const auto rowOf = [&](qint64 id) {
        for (const RegisterRow& row : rows) {
            if (row.id == id) return row;
        }
        return RegisterRow{};
    };

    EXPECT_FALSE(OptionCommands::setStationery(db, rowOf(head), "Firma").written);
    EXPECT_TRUE(OptionCommands::setStationery(db, rowOf(single), "Firma").written);
    // Paper holds the id of the stored copy, here 1, and NULL once Ohne is chosen.
    EXPECT_EQ(storedColumns(single, {"Paper"}), QStringList{"1"});

    OptionCommands::setStationeryOfCheckedMailings(db, {rowOf(single)}, "Ohne");
    EXPECT_EQ(storedColumns(single, {"Paper"}), QStringList{"NULL"});
    EXPECT_FALSE(OptionCommands::setStationeryOfCheckedMailings(db, {}, "Firma").written);
}

TEST_F(StationeryTest, SavingThePanelsWritesTheDefaultFirstAndDropsPanelsWithoutPaths) {
    const QList<StationeryPanel> panels = {
        {{"Brief;bogen", "/p/a.pdf", ""}, false},
        {{"", "", "/p/Folge Seite.pdf"}, true},
        {{"Nur Name", "", ""}, false},
        {{"  Zweiter  ", "/p/b.pdf", "/p/c.pdf"}, true},
    };

    const StationerySettings saved = saveStationerySettings(ini, panels);

    // The second panel is the first one marked as default, so it leads, and it takes its missing
    // name from the file name. The semicolon in the first name is dropped because it would split
    // the fields, the third panel has no path and is left out, and Zweiter is trimmed and stays
    // last although it is marked too.
    EXPECT_EQ(profile::readString(ini, "paper", "pairs"),
              "Folge Seite;;/p/Folge Seite.pdf;Briefbogen;/p/a.pdf;;Zweiter;/p/b.pdf;/p/c.pdf");
    // The fallback is true, so a key that was not written fails the check.
    EXPECT_FALSE(profile::readBool(ini, "paper", "withoutisdefault", true));
    EXPECT_EQ(saved.sets.size(), 3);
    EXPECT_FALSE(saved.withoutIsDefault);
}

}  // namespace
