/*
 * Checks how a letter's copy is named, written into a folder and printed, and how the settings for
 * this are stored. The export and printing tests build a small letter with SimplePdfWriter, load
 * it into a PdfObject and hand that to exportPdfCopy or printCopy. The result is then read back
 * from disk: the exported file itself, or the job file and arguments which the private print queue
 * kept. Failure shows in the return value, an empty path for an export and 0 for a print job.
 */
#include "client/archive/ArchiveSettings.h"
#include "client/archive/CopyPrinting.h"
#include "client/archive/PdfCopyExport.h"

#include "FullFileSystem.h"
#include "TestFolders.h"
#include "store/LogCapture.h"
#include "support/PrivateCupsServer.h"
#include "support/SimplePdfWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PdfCopyName, KeepsOnlyAllowedCharactersAfterSingleSpacing) {
    // The name may use 238 characters less the folder's length: a folder of 230 leaves 8, "Erika
    // Mu", while 238 and 300 leave an empty name. Spaces are trimmed and joined before the other
    // characters are dropped, so "Ærøskøbing / Çà" loses its letters and slash afterwards and ends
    // in two spaces.
    const struct {
        const char* recipientText;
        int folderLength;
        const char* name;
    } cases[] = {
        {"Erika  Mustermann", 10, "Erika Mustermann"},
        // Line joins keep two spaces once the "*" is gone.
        {"Erika Mustermann * Heidestraße 17 * 51147 Köln", 10, "Erika Mustermann  Heidestraße 17  51147 Köln"},
        {"  Dr. Müller-Lüdenscheidt_GmbH  ", 10, "Dr Müller-Lüdenscheidt_GmbH"},
        {"Ærøskøbing / Çà", 10, "rskbing  "},
        {"*/?<>", 10, ""},
        {"Erika Mustermann", 230, "Erika Mu"},
        {"Erika Mustermann", 238, ""},
        {"Erika Mustermann", 300, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(copyNamePart(QString::fromUtf8(c.recipientText), c.folderLength), QString::fromUtf8(c.name))
            << c.recipientText;
    }
}

class PdfCopyExportTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, and logs and archive both call
    // folders.path(), so folders has to stay first.
    TestFolders folders;
    LogCapture logs{folders.path("logs")};
    QString archive = folders.path("archiv");
    PdfObject pdf;

    void SetUp() override {
        // The export does not create its target folder, so it must exist before a test runs.
        QDir().mkpath(archive);
        SimplePdfWriter letter;
        letter.addPage();
        letter.addText(25, 55, "Brief");
        ASSERT_TRUE(pdf.loadFromMemory(letter.toBytes()));
    }
};

// Three copies to one recipient on one day are numbered; none replaces another.
TEST_F(PdfCopyExportTest, RepeatedCopiesAreNumberedByTheExportDate) {
    // A fixed date makes the expected file names independent of the day the test runs.
    const QDate today(2026, 12, 14);
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << QFileInfo(exportPdfCopy(pdf, archive, "Erika Mustermann", int(archive.size()), today)).fileName();
    // "***" leaves nothing of the recipient, so the name ends right after the dash. It is the
    // first copy of that name and gets no number.
    names << QFileInfo(exportPdfCopy(pdf, archive, "***", int(archive.size()), today)).fileName();

    EXPECT_EQ(names, (QStringList{"2026-12-14 - Erika Mustermann.pdf", "2026-12-14 - Erika Mustermann (1).pdf",
                                  "2026-12-14 - Erika Mustermann (2).pdf", "2026-12-14 - .pdf"}));
    PdfObject reread;
    EXPECT_TRUE(reread.loadFromFile(archive + "/2026-12-14 - Erika Mustermann (2).pdf"));
    // One success message for each export: three for the named recipient and one for "***".
    EXPECT_EQ(logs.debugMessages().filter("erfolgreich").size(), 4);
}

// A folder on a full disk: no copy is reported, and none of no bytes stays behind.
TEST_F(PdfCopyExportTest, AFullDiskLeavesNoCopy) {
    const QString full = folders.path("full");
    FullFileSystem disk(full);
    if (!disk.available()) GTEST_SKIP() << "mounting a small file system needs root";
    disk.fill();

    EXPECT_TRUE(exportPdfCopy(pdf, full, "Erika Mustermann", int(full.size())).isEmpty());
    EXPECT_TRUE(QDir(full).entryList({"*.pdf"}, QDir::Files).isEmpty());

    // The same call succeeds once there is room, which shows that the full disk alone stopped the
    // first one.
    disk.empty();
    const QString copy = exportPdfCopy(pdf, full, "Erika Mustermann", int(full.size()));
    PdfObject reread;
    EXPECT_TRUE(reread.loadFromFile(copy));
}

TEST_F(PdfCopyExportTest, AMissingFolderIsLoggedAndWritesNothing) {
    const QString missing = folders.path("gibt es nicht");

    EXPECT_TRUE(exportPdfCopy(pdf, missing, "Erika Mustermann", int(missing.size())).isEmpty());

    // Fatal on purpose: the next line reads the first message and needs the list to hold one.
    ASSERT_EQ(logs.errorMessages().size(), 1);
    EXPECT_TRUE(logs.errorMessages()[0].startsWith("Bei dem versuchten Export nach \"" + missing + "\""));
    EXPECT_FALSE(QDir(missing).exists());
}

TEST(ArchiveSettingsFile, DefaultsAndRoundTrip) {
    TestFolders folders;
    const QString ini = folders.path("Velmora.ini");
    // Nothing has been written to this path yet, so the values come from the defaults.
    const ArchiveSettings defaults = ArchiveSettings::load(ini);
    EXPECT_FALSE(defaults.print);
    EXPECT_EQ(defaults.copies, 1);
    EXPECT_EQ(defaults.quality, 1);
    EXPECT_FALSE(defaults.saveToDirectory);

    // The initialiser goes by position, so a change in the order of the fields changes what is
    // stored here. Print, copies, quality and saveToDirectory differ from the defaults checked
    // above, so a load that ignored the file would be noticed.
    const ArchiveSettings stored{true, "Büro 2", true, 3, 0, 2, 1, true, "/home/erika/Archiv"};
    stored.save(ini);
    const ArchiveSettings read = ArchiveSettings::load(ini);
    EXPECT_EQ(read.printer, "Büro 2");
    EXPECT_EQ(read.copies, 3);
    EXPECT_EQ(read.quality, 0);
    EXPECT_EQ(read.duplexMode, 2);
    EXPECT_EQ(read.printPaper, 1);
    EXPECT_TRUE(read.print && read.monochrome && read.saveToDirectory);
    EXPECT_EQ(read.directory, "/home/erika/Archiv");
}

// A printed copy through a private cupsd whose queue takes PDF and whose
// backend keeps each job and its arguments in a folder of the test.
class CopyPrintingTest : public ::testing::Test {
protected:
    // dir is declared before cups and therefore destroyed after it, so the folder outlives the
    // server object working in it.
    QTemporaryDir dir;
    std::unique_ptr<PrivateCupsServer> cups;
    QString jobs = dir.filePath("jobs");

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // cupsd and the backend run as lp and must reach the folders inside.
        QFile::setPermissions(
            dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        QDir(dir.path()).mkpath("cups");
        cups = std::make_unique<PrivateCupsServer>(dir.filePath("cups"));
        // start() and addFileQueue() return the reason for a failure, empty on success. A server
        // that cannot start skips the test, but a queue that cannot be added fails it.
        if (const QString why = cups->start(); !why.isEmpty())
            GTEST_SKIP() << "No private CUPS server could be started: " << qPrintable(why);
        const QString failed = cups->addFileQueue("Archiv", jobs);
        ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
        // The CUPS client library takes its server from this variable, so it is set before
        // printCopy runs in this process.
        qputenv("CUPS_SERVER", cups->clientEnvironment().value("CUPS_SERVER").toUtf8());
    }
};

TEST_F(CopyPrintingTest, ACopyCarriesItsPagesAndJobOptions) {
    SimplePdfWriter letter;
    for (int page = 1; page <= 3; ++page) {
        letter.addPage();
        letter.addText(25, 55, QString("Seite %1").arg(page));
    }
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(letter.toBytes()));

    // The values after the printer come out as monochrome, 2 copies, print-quality=5 and
    // two-sided-long-edge, as checked below.
    const int job = printCopy(pdf, {"Archiv", true, 2, 0, 1}, dir.path());

    ASSERT_GT(job, 0);
    // Printing goes on after printCopy returns, so the job's files are read only once the backend
    // has ended.
    const PrivateCupsServer::JobEnd end = cups->waitForJobEnd(job);
    ASSERT_EQ(end.backendStatus, 0) << qPrintable(end.log);
    PdfObject printed;
    ASSERT_TRUE(printed.loadFromFile(QString("%1/job-%2.pdf").arg(jobs).arg(job)))
        << qPrintable(QDir(jobs).entryList().join(", ")) << qPrintable(end.log);
    // Three pages and not six: the file holds the letter once, and the two copies travel as a
    // count in the arguments.
    EXPECT_EQ(printed.pageCount(), 3);
    QFile args(QString("%1/job-%2.args").arg(jobs).arg(job));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The lines read here are the job title, the number of copies and the option string, in that
    // order.
    const QStringList lines = QString::fromUtf8(args.readAll()).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "Briefkopie");
    EXPECT_EQ(lines[1], "2");
    for (const char* option : {"sides=two-sided-long-edge", "print-color-mode=monochrome", "print-quality=5"})
        EXPECT_TRUE(lines[2].contains(option)) << option << " in " << lines[2].toStdString();
    // The temporary copy handed to CUPS is gone.
    EXPECT_TRUE(QDir(dir.path()).entryList({"vel*"}, QDir::Files).isEmpty());
}

// A whole letter and a running CUPS: only the missing or unknown printer stops the copy.
TEST_F(CopyPrintingTest, NoPrinterOrAnUnknownOnePrintsNothing) {
    SimplePdfWriter letter;
    letter.addPage();
    letter.addText(25, 55, "Seite 1");
    PdfObject pdf;
    ASSERT_TRUE(pdf.loadFromMemory(letter.toBytes()));

    for (const char* printer : {"", "Unbekannt"}) {
        SCOPED_TRACE(printer);
        // Only the printer is given, and the return value 0 means that no job was made.
        EXPECT_EQ(printCopy(pdf, {printer}, dir.path()), 0);
        EXPECT_TRUE(QDir(jobs).entryList({"job-*"}, QDir::Files).isEmpty());
        // No temporary copy may stay behind when printing fails either.
        EXPECT_TRUE(QDir(dir.path()).entryList({"vel*"}, QDir::Files).isEmpty());
    }
}

}  // namespace
