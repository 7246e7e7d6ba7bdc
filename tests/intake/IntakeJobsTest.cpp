/*
 * Tests how jobs are found in the two intake folders, in what order they are listed, and how
 * caption and page count follow from a job's name and content. SetUp points a FolderLayout at a ps
 * and a pdf folder below the test's folder and creates both. The tests then place files there,
 * with a chosen write time where the order matters, and read the result through names() or the
 * caption and count functions. Captions are compared with the shipped German texts, so these are
 * loaded before the first test runs.
 */
#include "client/base/Localisation.h"
#include "client/intake/IntakeJobs.h"
#include "common/FolderLayout.h"

#include "QtPrinters.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

class IntakeJobsTest : public ::testing::Test {
protected:
    TestFolders folders;
    // SetUp fills in just the two intake folders; the other members keep what default construction
    // gives them.
    FolderLayout layout;

    static void SetUpTestSuite() {
        Localisation::load(QStringLiteral(VELMORA_SOURCE_DIR "/res/lang.csv"));
        Localisation::setLanguage("de");
    }

    void SetUp() override {
        // The closing slash is needed, because the tests append file names directly to the folder.
        layout.intakePsFolder = folders.path("unprocessed/ps/");
        layout.intakePdfFolder = folders.path("unprocessed/pdf/");
        QDir().mkpath(layout.intakePsFolder);
        QDir().mkpath(layout.intakePdfFolder);
    }

    // Creates a file (folders included) with the given last-write time.
    QString create(const QString& relative, const QDateTime& written = QDateTime(QDate(2026, 3, 2), QTime(9, 0))) {
        const QString path = folders.path("unprocessed/" + relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.flush();  // a later write would set the time again
        // Must come before the file is closed: QFile sets a file time only on an open file.
        EXPECT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
        return path;
    }

    // Returns nothing because ASSERT_TRUE needs a void function. A failed assertion leaves this
    // helper, not the test that called it.
    static void write(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The painter opens the first page, so the loop adds pages - 1 more: 3 gives two newPage
    // calls. The painter is destroyed before the writer, which completes the file on return.
    static void writePdf(const QString& path, int pages) {
        QPdfWriter pdf(path);
        QPainter painter(&pdf);
        for (int page = 1; page < pages; ++page) pdf.newPage();
    }

    // Keeps the order of findIntakeJobs and cuts each path after the first "unprocessed/", so
    // ".../unprocessed/ps/A.ps" becomes "ps/A.ps".
    QStringList names() const {
        QStringList listed;
        for (const QString& path : findIntakeJobs(layout)) listed << path.section("unprocessed/", 1);
        return listed;
    }
};

TEST_F(IntakeJobsTest, OnlyMatchingFilesDirectlyInTheirFolderAreJobs) {
    const struct {
        const char* file;
        bool listed;
    } cases[] = {
        {"pdf/Brief.PDF", true},
        {"pdf/.versteckt.pdf", true},
        {"ps/123456789012345Rechnung.ps", true},
        {"ps/123456789012345Angebot.PS", true},
        {"pdf/Brief.pdf.tmp", false},
        {"pdf/.Brief.pdf.part", false},
        {"ps/Brief.pdf", false},
        {"pdf/Druck.ps", false},
        {"pdf/unter/Tief.pdf", false},
        {"Oben.pdf", false},
        {"pdf/notes.txt", false},
    };
    QStringList expected;
    for (const auto& entry : cases) {
        create(entry.file);
        if (entry.listed) expected << entry.file;
    }
    // A folder whose name looks like a job must not be listed, so it is not added to the expected
    // names.
    QDir().mkpath(layout.intakePdfFolder + "Ordner.pdf");

    // Both lists are sorted, since create() gave the files the same write time and their order is
    // not the subject here.
    QStringList listed = names();
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
}

// The times alternate between the folders and lie at least ten seconds apart, so the coarse order
// time still tells them apart. Neither creation order nor sorting by name would give the expected
// list.
TEST_F(IntakeJobsTest, OldestJobFirstWhateverItsFolder) {
    const QDate day(2026, 3, 2);
    create("pdf/Mitte.pdf", QDateTime(day, QTime(10, 0, 10)));
    create("ps/123456789012345Neu.ps", QDateTime(day, QTime(10, 0, 20)));
    create("pdf/Neueste.pdf", QDateTime(day, QTime(11, 0)));
    create("ps/123456789012345Alt.ps", QDateTime(day, QTime(9, 59, 59)));
    EXPECT_EQ(names(), (QStringList{"ps/123456789012345Alt.ps", "pdf/Mitte.pdf", "ps/123456789012345Neu.ps",
                                    "pdf/Neueste.pdf"}));
}

// 10:00:01.900 is cut down to 10:00:00 and so equals the time of the second file. A missing file
// gives an invalid time.
TEST_F(IntakeJobsTest, OrderTimeHasTwoSecondResolution) {
    const QDate day(2026, 3, 2);
    const QString odd = create("pdf/a.pdf", QDateTime(day, QTime(10, 0, 1, 900)));
    const QString even = create("pdf/b.pdf", QDateTime(day, QTime(10, 0, 0)));
    EXPECT_EQ(jobOrderTime(odd), QDateTime(day, QTime(10, 0, 0)));
    EXPECT_EQ(jobOrderTime(odd), jobOrderTime(even));
    EXPECT_FALSE(jobOrderTime(folders.path("fehlt.pdf")).isValid());
}

// One missing folder must not hide the jobs of the other; with both gone the list is empty.
TEST_F(IntakeJobsTest, MissingFoldersGiveNoJobs) {
    QDir(layout.intakePsFolder).removeRecursively();
    create("pdf/Brief.pdf");
    EXPECT_EQ(names(), QStringList{"pdf/Brief.pdf"});
    QDir(folders.path("unprocessed")).removeRecursively();
    EXPECT_TRUE(names().isEmpty());
}

// The first two paths name no existing file, so their captions carry no page count. A PDF keeps
// its full name, a print job loses its fifteen digits and its ending.
TEST_F(IntakeJobsTest, CaptionsHideThePrintJobPrefixAndTellThePages) {
    EXPECT_EQ(intakeJobCaption("/x/unprocessed/ps/123456789012345Rechnung 4711.ps"),
              Localisation::text("client_label_printing_transfer") + " Rechnung 4711");
    EXPECT_EQ(intakeJobCaption("/x/unprocessed/pdf/Brief.PDF"),
              Localisation::text("client_label_pdf_import") + " Brief.PDF");

    const QString job = layout.intakePsFolder + "123456789012345Rechnungen Januar.ps";
    write(job, "%!PS-Adobe-3.0\n%%Pages: 3\n%%EndComments\n");
    EXPECT_EQ(intakeJobCaption(job),
              Localisation::text("client_label_printing_transfer") + " Rechnungen Januar (3 Seiten)");
    const QString letter = layout.intakePdfFolder + "Brief.pdf";
    writePdf(letter, 1);
    EXPECT_EQ(intakeJobCaption(letter), Localisation::text("client_label_pdf_import") + " Brief.pdf (1 Seite)");
}

// The page count as the file states it, at its start or, deferred, at its end.
TEST_F(IntakeJobsTest, PageCountsAsTheFilesStateThem) {
    // 9 bytes 4000 times put 36000 bytes between header and trailer, so a count in the trailer
    // lies far from the start of the file.
    const QByteArray body = QByteArray("showpage\n").repeated(4000);
    const struct {
        const char* name;
        QByteArray postScript;
        int pages;
    } cases[] = {
        {"in the header", "%!PS-Adobe-3.0\n%%Pages: 12\n%%EndComments\n" + body, 12},
        {"deferred to the trailer",
         "%!PS-Adobe-3.0\n%%Pages: (atend)\n%%EndComments\n" + body + "%%Trailer\n%%Pages: 7\n%%EOF\n", 7},
        {"not stated", "%!PS\n" + body, 0},
        {"only inside a line", "%!PS\n(%%Pages: 5) show\n", 0},
    };
    // A count is taken where "%%Pages:" starts a line; text inside a line gives 0, as does a file
    // that states none.
    for (const auto& c : cases) {
        const QString job = layout.intakePsFolder + "123456789012345" + c.name + ".ps";
        write(job, c.postScript);
        EXPECT_EQ(intakeJobPageCount(job), c.pages) << c.name;
    }
    const QString letter = layout.intakePdfFolder + "Drei.pdf";
    writePdf(letter, 3);
    EXPECT_EQ(intakeJobPageCount(letter), 3);
    const QString damaged = layout.intakePdfFolder + "Kaputt.pdf";
    write(damaged, "%PDF-1.4 nothing else");
    EXPECT_EQ(intakeJobPageCount(damaged), 0);
}

}  // namespace
