/*
 * Checks the copying of chosen PDF files into the intake folder and the remembering of the folder
 * they came from, using real files and a real ini file. The folder tests share one stored value,
 * import_path in popup_settings: one test writes it directly and reads it through
 * lastImportFolder, another sends it through rememberImportFolder and back.
 */
#include "client/intake/PdfImport.h"

#include "common/ProfileFile.h"

#include "ImportFixture.h"

namespace {

class PdfImportTest : public ImportTest {};

TEST_F(PdfImportTest, CopiesTheChosenFilesStillThereAndReplacesOnesOfTheSameName) {
    const QString letter = write("desk/Brief.pdf", "%PDF-new");
    const QString vanished = folders.path("desk/Weg.pdf");
    write("appdata/velmora/test/unprocessed/pdf/Brief.pdf", "%PDF-old");

    // The vanished file comes first, so a copy loop that stopped at it would leave the old
    // Brief.pdf in place.
    PdfImport::copyIntoIntake({vanished, letter}, layout.intakePdfFolder);

    EXPECT_EQ(read(layout.intakePdfFolder + "Brief.pdf"), "%PDF-new");
    // Nothing else arrives: no copy of the vanished file, no temporary file left.
    EXPECT_EQ(QDir(layout.intakePdfFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"Brief.pdf"});
    EXPECT_TRUE(QFile::exists(letter));
}

TEST_F(PdfImportTest, TheLastImportFolderIsTheExistingFolderPartOfTheStoredPath) {
    QDir().mkpath(folders.path("letters"));
    const QString letters = folders.path("letters/");
    const struct {
        QString stored;
        QString expected;
    } cases[] = {
        {letters, letters},
        {letters + "Brief.pdf", letters},
        {folders.path("letters"), folders.path() + '/'},  // without separator: its parent
        {folders.path("missing/Brief.pdf"), QString()},
        {"Brief.pdf", QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        profile::writeString(layout.velmoraIni(), "popup_settings", "import_path", c.stored);
        EXPECT_EQ(PdfImport::lastImportFolder(layout.velmoraIni()), c.expected) << c.stored.toStdString();
    }
}

TEST_F(PdfImportTest, TheRememberedFolderIsShownNextTime) {
    QDir().mkpath(folders.path("letters"));
    // Passed without a trailing separator. Stored like that it would read back as its parent, as
    // the table above shows, so the separator has to be added when writing.
    PdfImport::rememberImportFolder(layout.velmoraIni(), folders.path("letters"));
    EXPECT_EQ(PdfImport::lastImportFolder(layout.velmoraIni()), folders.path("letters/"));
}

TEST_F(PdfImportTest, AFailedWriteOfTheImportFolderIsIgnored) {
    // A plain file stands where the ini file's folder would have to be, so the write cannot
    // succeed.
    const QString blocked = write("not-a-folder") + "/Velmora.ini";
    EXPECT_NO_THROW(PdfImport::rememberImportFolder(blocked, folders.path()));
}

}  // namespace
