/*
 * Runs whole jobs through the splitter and checks what reaches the database, what the host was
 * told and which files remain. A test usually draws a job with SimplePdfWriter, split() runs it
 * against a RecordingHost, and stored() reads the letters back in the order of their ids. The host
 * works both ways: it supplies options and password and can act in the middle of a run through its
 * hooks, and it keeps the calls for the checks. SetUp has to come before a run, since it opens the
 * database and sets the options. Two derived fixtures add full disks and jobs made of pictures,
 * for which Ghostscript, qpdf and a mounted file system are used.
 */
#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/intake/LetterSplitter.h"
#include "client/intake/PageReadAhead.h"
#include "client/intake/PdfPassword.h"
#include "client/intake/ProcessingThread.h"
#include "client/pdf/PdfObject.h"
#include "client/recognition/RegionDetection.h"
#include "client/store/Database.h"

#include "FullFileSystem.h"
#include "QtPrinters.h"
#include "TestFolders.h"
#include "store/CurrentDatabase.h"
#include "support/SimplePdfWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <thread>

#include <gtest/gtest.h>

namespace {

// Records what a run asks of its starter.
class RecordingHost : public ProcessingHost {
public:
    // Handed to the run by startOfRun(), so a test has to change it before the run starts.
    WizardSnapshot options;
    // The answer to every password prompt; without a value the prompt counts as cancelled.
    std::optional<QString> password;
    int passwordPrompts = 0;
    int lettersStored = 0;
    int rollbacks = 0;
    std::optional<ProcessingError> report;
    QStringList notices;
    // Both hooks run inside the host's callback, that is in the middle of a run. Tests use them to
    // ask for a stop or to damage the job file at a known point; an empty hook is skipped.
    std::function<void()> onPage;
    std::function<void()> onPasswordPrompt;

    WizardSnapshot startOfRun() override { return options; }
    void jobNameKnown(const QString&) override {}
    void pageProgress(const QString&, int, int) override {
        if (onPage) onPage();
    }
    std::optional<QString> askPassword(const QString&, const QString&) override {
        // Counted before the hook runs, so a prompt that leads to a stop is counted too. The
        // password is read after the hook.
        ++passwordPrompts;
        if (onPasswordPrompt) onPasswordPrompt();
        return password;
    }
    // Counts announcements, not stored letters: the last letter of a job is not announced, and a
    // rollback does not lower the number.
    void letterStored() override { ++lettersStored; }
    void reportError(const ProcessingError& error) override { report = error; }
    void rollbackDone() override { ++rollbacks; }
    void showNotice(const QString& text) override { notices << text; }
};

// One stored letter as stored() reads it. The members are filled by position, so their order must
// match the columns of the SELECT there. In these tests region is 0 for the German addresses and 2
// for those with a foreign country line.
struct StoredMailing {
    int pages, region, color, duplex, c4;
    QString recipient;
    QByteArray pdf;
    bool recognised;  // the recipient was read by text recognition
};

// A page with a recipient in the envelope window.
void addLetterPage(SimplePdfWriter& pdf, const QStringList& address, QSizeF size = SimplePdfWriter::a4) {
    pdf.addPage(size);
    // The small sender line above the address. The recipients expected by the tests do not contain
    // it, so reading it as part of the address would make them fail.
    pdf.addText(25, 45, "Musterfirma GmbH · Industriestraße 5 · 33602 Bielefeld", 7);
    double y = 58;
    // The lines stand 5 mm apart from 58 mm down: a three-line address lies at 58, 63 and 68, a
    // country line follows at 73.
    for (const QString& line : address) {
        pdf.addText(25, y, line, 11);
        y += 5;
    }
    pdf.addText(25, 120, "Sehr geehrte Damen und Herren,");
}

// A page without an address: its text stands at 120 mm, well below the address lines. With the
// marker "#BRIEFENDE#" as text the same helper makes a separator page.
void addFollowingPage(SimplePdfWriter& pdf, const QString& text = "Fortsetzung des Briefes") {
    pdf.addPage();
    pdf.addText(25, 120, text);
}

// The sample recipients. Joined with line breaks they are exactly the text expected in the
// Recipient column. The German ones end with the postal line, the foreign ones with a country line
// in capitals.
const QStringList berlin = {"Anna Schmidt", "Hauptstraße 1", "10115 Berlin"};
const QStringList wien = {"Maria Huber", "Ringstraße 2", "1010 Wien", "ÖSTERREICH"};
const QStringList paris = {"Jean Dupont", "Rue de Rivoli 3", "75001 Paris", "FRANKREICH"};
const QStringList hamburg = {"Thomas Müller", "Am Markt 4", "20095 Hamburg"};

// The members are public because the job makers in JobsThatCannotBecomeLetters reach them through
// a reference to this class, which protected members would not allow from a derived test.
class LetterSplitterTest : public ::testing::Test {
public:
    TestFolders folders;
    // Initialised from folders, so it must stay declared after it. It is not constant because the
    // full disk test moves the database.
    QString dbPath = folders.path("main.db");
    RecordingHost host;

    static QStringList shippedCountries() {
        QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/res/regions.csv"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    static void SetUpTestSuite() {
        Localisation::load(QStringLiteral(VELMORA_SOURCE_DIR "/res/lang.csv"));
        Localisation::setLanguage("de");
    }

    // Also called by hand in FixedPageCount, to open a new database after the old file was
    // removed.
    void SetUp() override {
        Log::setFolder(folders.path("appdata") + '/');
        openCurrentDatabase(dbPath, folders.path("Velmora.ini"));
        host.options.colour = true;
        host.options.paperName = "Ohne";
        // A year ahead, so the dispatch date of 30 days ahead used in the Latin-1 job lies within
        // the limit.
        host.options.latestProcessingDate = QDate::currentDate().addDays(365);
        // The remembered password is set through a free function and is not renewed with the
        // fixture, so a password left by an earlier test has to be replaced here.
        setRememberedPdfPassword(QString());
    }

    QString writeJob(const SimplePdfWriter& pdf, const QString& name = "job.pdf") {
        const QString path = folders.path(name);
        EXPECT_TRUE(pdf.save(path));
        return path;
    }

    // The temporary folder of the runs; a run leaves nothing in it.
    QString temporaryFolder = folders.path("temp") + '/';
    // Creates the folder on demand and can be called again after a run, as the tests do to check
    // that the folder is empty.
    QString tempFolder() {
        QDir().mkpath(temporaryFolder);
        return temporaryFolder;
    }

    // Runs one job to its end and gives the result of the run. A test that must call requestStop()
    // builds the splitter itself, since this one lives just as long as the call.
    bool split(const QString& jobFile, RecognitionMode mode, int pagesPerLetter = 1,
               UnmodifiedPlaceholders placeholders = {}) {
        SplitJob job{jobFile, mode, pagesPerLetter, std::move(placeholders), tempFolder()};
        // The pattern accepts a postal line: an optional "D-", four or five digits, white space
        // and a place. "10115 Berlin", "1010 Wien" and "D-10115 Berlin" all match. The name
        // "Velmora" is the one expected later as creator and producer.
        LetterSplitter splitter(job, {dbPath, "Velmora", R"(^(D\s?\-\s?)?\d{4,5}\s+.+$)", shippedCountries()}, host);
        return splitter.run();
    }

    QList<StoredMailing> stored() {
        // Opens its own connection on each call, so it shows what is in the database file at that
        // moment, not what the run holds in memory.
        Database db(dbPath);
        QList<StoredMailing> result;
        // The order by Id matters: the tests compare letters by position and take the last row as
        // the newest. The join leaves out a mailing that has no content row.
        QueryResult rows = db.query(
            "SELECT PageCount, Region, Color, Duplex, C4, Recipient, Data, RecipientRecognised FROM Mailings "
            "JOIN Content ON Content.Mailing = Mailings.Id ORDER BY Id");
        for (; !rows.eof(); rows.next())
            result << StoredMailing{int(rows.columnInt64(0)), int(rows.columnInt64(1)), int(rows.columnInt64(2)),
                                    int(rows.columnInt64(3)), int(rows.columnInt64(4)), rows.columnText(5),
                                    rows.columnBlob(6),       rows.columnInt64(7) == 1};
        return result;
    }

    QList<int> storedPageCounts() {
        QList<int> counts;
        for (const StoredMailing& m : stored()) counts << m.pages;
        return counts;
    }

    // The outcome of a job that fails: the expected message, no letter left and exactly one
    // rollback. It needs an empty database before the run, and a test with several cases must set
    // the rollback counter back between them.
    void expectReport(const QString& message) {
        // Leaves the helper when there is no report, so the next line does not read an empty
        // optional.
        ASSERT_TRUE(host.report.has_value());
        EXPECT_EQ(host.report->message, message);
        EXPECT_TRUE(stored().isEmpty());
        EXPECT_EQ(host.rollbacks, 1);
    }
};

TEST_F(LetterSplitterTest, AllInOneLetter) {
    SimplePdfWriter pdf;
    addLetterPage(pdf, berlin);
    addFollowingPage(pdf);
    addLetterPage(pdf, hamburg);  // a second address does not start a letter in this mode
    const QString job = writeJob(pdf);
    ASSERT_TRUE(split(job, RecognitionMode::AllInOne));
    const QList<StoredMailing> mailings = stored();
    ASSERT_EQ(mailings.size(), 1);
    EXPECT_EQ(mailings[0].pages, 3);
    EXPECT_EQ(mailings[0].region, 0);
    EXPECT_EQ(mailings[0].recipient, berlin.join('\n'));
    // A job that was stored completely is deleted from the intake.
    EXPECT_FALSE(QFile::exists(job));
}

// Six pages become letters of 2, 1 and 3 pages: a page without an address joins the letter before
// it, and an address directly after another makes a one-page letter.
TEST_F(LetterSplitterTest, AutomaticRecognitionStartsALetterAtEveryAddress) {
    SimplePdfWriter pdf;
    addLetterPage(pdf, berlin);
    addFollowingPage(pdf);
    addLetterPage(pdf, wien);
    addLetterPage(pdf, paris);
    addFollowingPage(pdf);
    addFollowingPage(pdf);
    ASSERT_TRUE(split(writeJob(pdf), RecognitionMode::Automatic));
    const QList<StoredMailing> mailings = stored();
    ASSERT_EQ(mailings.size(), 3);
    EXPECT_EQ(storedPageCounts(), QList<int>({2, 1, 3}));
    EXPECT_EQ(mailings[1].recipient, wien.join('\n'));
    EXPECT_EQ(mailings[1].region, 2);
    EXPECT_EQ(mailings[2].region, 2);
    EXPECT_EQ(host.lettersStored, 2);  // the last letter is not announced
}

// Long jobs are read by several readers at once, each taking every n-th page:
// the letters must still come out in page order with their own recipients.
TEST_F(LetterSplitterTest, ALongJobReadBySeveralReadersKeepsItsLettersInOrder) {
    // Letters of 1, 2, 3 and 4 pages in turn: 40 letters give 100 pages, and their first pages
    // fall on odd and even numbers alike. A mix-up between readers would therefore show in the
    // recipients or in the page counts.
    constexpr int letters = 40;
    SimplePdfWriter pdf;
    QStringList recipients;
    QList<int> pageCounts;
    int pages = 0;
    for (int i = 0; i < letters; ++i) {
        const QStringList address = {QStringLiteral("Kunde %1").arg(i + 1), QStringLiteral("Lindenweg %1").arg(i + 1),
                                     i % 3 == 0 ? "1010 Wien" : "10115 Berlin"};
        const QStringList withCountry = i % 3 == 0 ? address + QStringList{"ÖSTERREICH"} : address;
        addLetterPage(pdf, withCountry);
        const int following = i % 4;
        for (int page = 0; page < following; ++page) addFollowingPage(pdf);
        recipients << withCountry.join('\n');
        pageCounts << 1 + following;
        pages += 1 + following;
    }
    // Without at least two readers the test would say nothing about their order, so a shorter job
    // or a higher threshold must fail here.
    ASSERT_GE(PageReadAhead::readerCount(pages), 2);
    ASSERT_TRUE(split(writeJob(pdf), RecognitionMode::Automatic));
    const QList<StoredMailing> mailings = stored();
    ASSERT_EQ(mailings.size(), letters);
    QStringList storedRecipients;
    for (const StoredMailing& m : mailings) storedRecipients << m.recipient;
    EXPECT_EQ(storedRecipients, recipients);
    EXPECT_EQ(storedPageCounts(), pageCounts);
    // Every third letter goes to Vienna, starting with the first: index 0 is abroad, index 1
    // inland.
    EXPECT_EQ(mailings[0].region, 2);
    EXPECT_EQ(mailings[1].region, 0);
}

// Of five pages three are stored. The marker counts in small letters as well, and a separator at
// the very end of the job opens no empty letter.
TEST_F(LetterSplitterTest, SeparatorPagesEndLettersAndAreLeftOut) {
    SimplePdfWriter pdf;
    addLetterPage(pdf, berlin);
    addFollowingPage(pdf);
    addFollowingPage(pdf, "#briefende#");
    addLetterPage(pdf, hamburg);
    addFollowingPage(pdf, "#BRIEFENDE#");
    ASSERT_TRUE(split(writeJob(pdf), RecognitionMode::SeparatorPages));
    EXPECT_EQ(storedPageCounts(), QList<int>({2, 1}));
}

// After a separator the next page has to carry an address. The first letter was complete, yet
// nothing of the job may stay in the database.
TEST_F(LetterSplitterTest, PageWithoutAddressAfterASeparatorUndoesTheJob) {
    SimplePdfWriter pdf;
    addLetterPage(pdf, berlin);
    addFollowingPage(pdf);
    addFollowingPage(pdf, "#BRIEFENDE#");
    addFollowingPage(pdf);
    const QString job = writeJob(pdf);
    EXPECT_FALSE(split(job, RecognitionMode::SeparatorPages));
    expectReport(Localisation::text("client_error_seperator"));
    // A job that ends in an error report is deleted too, unlike one that was stopped or met a full
    // disk.
    EXPECT_FALSE(QFile::exists(job));
}

TEST_F(LetterSplitterTest, FixedPageCount) {
    struct Case {
        int pages, perLetter;
        QList<int> letters;
        QString error;
    };
    // An empty error text means the run must succeed: 6 pages by 3 give two letters. 7 by 3 leaves
    // a rest, and 2 pages cannot fill a letter of 3, which has its own message.
    const Case cases[] = {
        {6, 3, {3, 3}, {}},
        {7, 3, {}, "Die Anzahl der übergebenen Seiten ist kein Vielfaches der gewählten Seitenanzahl pro Brief"},
        {2,
         3,
         {},
         "Die von Ihnen gewählte Seitenanzahl pro Brief ist größer als die Gesamtanzahl der übergebenen Seiten"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        // The previous case removed the database file, so it is opened anew before the run.
        SetUp();
        // A new host sets the report and the counters back, which expectReport needs. It also
        // drops the options made by SetUp, so the latest processing date has to be given again.
        host = RecordingHost{};
        host.options.latestProcessingDate = QDate::currentDate().addDays(365);
        SimplePdfWriter pdf;
        for (int p = 0; p < c.pages; ++p) {
            // Puts an address on each page that begins a letter: with 3 pages per letter these are
            // pages 1, 4 and 7.
            if (p % c.perLetter == 0)
                addLetterPage(pdf, p % 2 ? hamburg : berlin);
            else
                addFollowingPage(pdf);
        }
        EXPECT_EQ(split(writeJob(pdf), RecognitionMode::FixedPageCount, c.perLetter), c.error.isEmpty());
        EXPECT_EQ(storedPageCounts(), c.letters);
        if (!c.error.isEmpty()) expectReport(c.error);
        QFile::remove(dbPath);
    }
}

// An error on the third letter removes the two letters already stored.
TEST_F(LetterSplitterTest, FailureOnTheThirdLetterRollsBackTheJob) {
    SimplePdfWriter pdf;
    addLetterPage(pdf, berlin);
    addLetterPage(pdf, hamburg);
    addLetterPage(pdf, wien);
    addFollowingPage(pdf);  // should start the fourth letter
    const QString job = writeJob(pdf);
    EXPECT_FALSE(split(job, RecognitionMode::FixedPageCount, 1));
    expectReport("Auf Seite 4 wurde keine gültige Adresse gefunden");
    // Two letters had been announced before page 4, which should begin a letter, turned out to
    // have no address. The count shows that the rollback had something to remove.
    EXPECT_EQ(host.lettersStored, 2);
    EXPECT_TRUE(host.report->recipientText.isEmpty() || host.report->recipientText == "\n");
    // The report carries a picture of the address area even though no usable recipient text was
    // read.
    EXPECT_FALSE(host.report->addressPicture.isNull());
}

// The runs share one database, so the three single letters add up there, one for each mode.
TEST_F(LetterSplitterTest, OnePageJobIsOneLetterInEveryMode) {
    for (const RecognitionMode mode :
         {RecognitionMode::Automatic, RecognitionMode::SeparatorPages, RecognitionMode::FixedPageCount}) {
        SimplePdfWriter pdf;
        addLetterPage(pdf, wien);
        ASSERT_TRUE(split(writeJob(pdf), mode, 1)) << int(mode);
    }
    EXPECT_EQ(storedPageCounts(), QList<int>({1, 1, 1}));
}

// What pdfinfo reads as the creator and producer of a stored letter.
QString creatorAndProducer(const QByteArray& letter, const QString& path) {
    QFile file(path);
    // On a failed write the result is empty, which does not equal the expected names, so the
    // comparison fails instead of passing on an old file.
    if (!file.open(QIODevice::WriteOnly) || file.write(letter) != letter.size()) return {};
    // Closed before pdfinfo starts, so that the program finds all bytes in the file.
    file.close();
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    pdfinfo.waitForFinished();
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    const auto field = [&info](const QString& name) {
        // Takes the value from a line such as "Creator:   Velmora". A missing line gives an empty
        // text, so a letter without both entries yields " / ".
        return QRegularExpression("^" + name + ":\\s+(.*)$", QRegularExpression::MultilineOption)
            .match(info)
            .captured(1);
    };
    return field("Creator") + " / " + field("Producer");
}

// Letters cut from a job of several are new documents: they too carry the
// program's name, as stored, in every mode.
TEST_F(LetterSplitterTest, EveryStoredLetterNamesTheProgramAsCreatorAndProducer) {
    const struct {
        RecognitionMode mode;
        bool separator;  // a separator page between the two addresses
        int letters;
    } cases[] = {
        {RecognitionMode::AllInOne, true, 1},
        {RecognitionMode::Automatic, true, 2},
        {RecognitionMode::SeparatorPages, true, 2},
        {RecognitionMode::FixedPageCount, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Empties the table between the modes, so stored() returns just the letters of this pass.
        Database(dbPath).execute("DELETE FROM Mailings");
        SimplePdfWriter pdf;
        addLetterPage(pdf, berlin);
        // The fixed page count gets no separator page: with one page per letter that page would
        // have to carry an address, and the job would fail.
        if (c.separator) addFollowingPage(pdf, "#BRIEFENDE#");
        addLetterPage(pdf, hamburg);

        ASSERT_TRUE(split(writeJob(pdf), c.mode, 1));

        const QList<StoredMailing> mailings = stored();
        ASSERT_EQ(mailings.size(), c.letters);
        for (const StoredMailing& mailing : mailings)
            EXPECT_EQ(creatorAndProducer(mailing.pdf, folders.path("letter.pdf")), "Velmora / Velmora");
    }
}

// Each case builds its job just before its run. A file that is missing, a page without a usable
// address and a file that cannot be opened as a document lead to three different messages; the
// last kind is reported with the password text.
TEST_F(LetterSplitterTest, JobsThatCannotBecomeLetters) {
    struct Case {
        const char* name;
        std::function<QString(LetterSplitterTest&)> makeJob;
        QString message;
    };
    const Case cases[] = {
        {"missing file", [](LetterSplitterTest& t) { return t.folders.path("absent.pdf"); },
         Localisation::text("client_error_operation_file")},
        {"no text layer",
         [](LetterSplitterTest& t) {
             // An existing page with nothing on it: neither its text nor its picture can give an
             // address.
             SimplePdfWriter pdf;
             pdf.addPage();
             return t.writeJob(pdf);
         },
         Localisation::text("client_error_valid_address")},
        {"zero pages", [](LetterSplitterTest& t) { return t.writeJob(SimplePdfWriter()); },
         Localisation::text("client_error_password")},
        {"huge page",
         [](LetterSplitterTest& t) {
             SimplePdfWriter pdf;
             // The address is there, but on a page of 5000 by 5000 it is not accepted as a valid
             // one.
             addLetterPage(pdf, berlin, QSizeF(5000, 5000));
             return t.writeJob(pdf);
         },
         Localisation::text("client_error_valid_address")},
        {"garbage",
         [](LetterSplitterTest& t) {
             QFile f(t.folders.path("garbage.pdf"));
             f.open(QIODevice::WriteOnly);
             // A PDF header followed by 5000 bytes that are no PDF content.
             f.write(QByteArray("%PDF-1.4\n").append(QByteArray(5000, 'x')));
             // The file is closed when the lambda returns, so its content is written out before
             // the run opens it.
             return f.fileName();
         },
         Localisation::text("client_error_password")},
        {"truncated",
         [](LetterSplitterTest& t) {
             SimplePdfWriter pdf;
             addLetterPage(pdf, berlin);
             QFile f(t.folders.path("truncated.pdf"));
             f.open(QIODevice::WriteOnly);
             // Keeps the first 200 bytes. The end of a PDF, where a reader looks for the
             // cross-reference table, is gone.
             f.write(pdf.toBytes().left(200));
             return f.fileName();
         },
         Localisation::text("client_error_password")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is shared by all cases, and expectReport wants a report and exactly one
        // rollback from this run.
        host.report.reset();
        host.rollbacks = 0;
        EXPECT_FALSE(split(c.makeJob(*this), RecognitionMode::Automatic));
        expectReport(c.message);
    }
}

TEST_F(LetterSplitterTest, PostScriptJobThroughGhostscript) {
    const QString job = folders.path("000000000000001Serienbrief Dezember.ps");
    // Works on a copy, because a successful run deletes its job file and the sample must remain.
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(VELMORA_SOURCE_DIR "/tools/sample-jobs/000000000000001Serienbrief Dezember.ps"), job));
    ASSERT_TRUE(split(job, RecognitionMode::Automatic)) << (host.report ? host.report->message.toStdString() : "");
    EXPECT_EQ(storedPageCounts(), QList<int>({2, 2, 2, 2, 2, 2}));
    EXPECT_FALSE(QFile::exists(job));
    // The PDF that Ghostscript made from the print job is removed by the end of the run.
    EXPECT_TRUE(QDir(tempFolder()).isEmpty());
}

// A print job that never ends is stopped in Ghostscript: the run ends, stores
// nothing, keeps the job and leaves no converted file.
TEST_F(LetterSplitterTest, StopEndsANeverEndingPrintJob) {
    const QString job = folders.path("000000000000005Endlos.ps");
    QFile endless(job);
    ASSERT_TRUE(endless.open(QIODevice::WriteOnly));
    // An empty PostScript loop without an end: it draws no page, so without the stop the
    // conversion would not finish.
    endless.write("%!PS\n{ } loop\n");
    endless.close();
    SplitJob splitJob{job, RecognitionMode::Automatic, 1, {}, tempFolder()};
    LetterSplitter splitter(splitJob, {dbPath, "Velmora", R"(^(D\s?\-\s?)?\d{4,5}\s+.+$)", {}}, host);
    // From another thread, as the wizard's cancel reaches a worker, once the
    // converted file (made just before Ghostscript starts) is there.
    std::thread stopper([&] {
        while (QDir(tempFolder()).isEmpty()) QThread::msleep(10);
        // Called while run() is still working on the main thread, so this has to be possible from
        // a second thread.
        splitter.requestStop();
    });
    EXPECT_FALSE(splitter.run());
    // Has to come before the test ends: a std::thread that is still joinable when it is destroyed
    // ends the whole program.
    stopper.join();
    // A stop is no error, so the user gets no report.
    EXPECT_FALSE(host.report.has_value());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(QFile::exists(job));
    EXPECT_TRUE(QDir(tempFolder()).isEmpty());
}

// PostScript's ISOLatin1Encoding draws "-" as the glyph /minus, so the text
// read back carries U+2212 where the writer typed a hyphen.
TEST_F(LetterSplitterTest, HyphensOfALatin1PostScriptJobMatchThePostalLineAndTheMarker) {
    // The ISO date contains hyphens itself, so the marker tests them a second time, after the
    // postal line. It lies within the latest processing date set in SetUp.
    const QString date = QDate::currentDate().addDays(30).toString(Qt::ISODate);
    const QString job = folders.path("000000000000004Bindestriche.ps");
    QFile f(job);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Puts the address where addLetterPage has it, but in points from the lower edge: 25 mm is
    // 70.87, and 58 mm from the top is 841.89 - 164.41 = 677.48. The next lines follow 14.17
    // points, or 5 mm, lower.
    f.write(QStringLiteral(
                "%!PS\n"
                "/Helvetica findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
                "/Encoding ISOLatin1Encoding def currentdict end /Helvetica-L1 exch definefont pop\n"
                "<< /PageSize [595.28 841.89] >> setpagedevice\n"
                "/Helvetica-L1 findfont 11 scalefont setfont\n"
                "70.87 677.48 moveto (Anna Schmidt) show\n"
                "70.87 663.31 moveto (Hauptstrasse 1) show\n"
                "70.87 649.14 moveto (D-10115 Berlin) show\n"
                "70.87 500 moveto (Versand #VERSANDDATUM=%1#) show\n"
                "showpage\n")
                .arg(date)
                .toLatin1());
    f.close();

    ASSERT_TRUE(split(job, RecognitionMode::Automatic)) << (host.report ? host.report->message.toStdString() : "");
    const QList<StoredMailing> letters = stored();
    ASSERT_EQ(letters.size(), 1);
    // Inland is expected because "D-10115 Berlin" has to be understood as a German postal line
    // although its hyphen was read back as a minus sign.
    EXPECT_EQ(letters[0].region, region::inland) << letters[0].recipient.toStdString();
    Database db(dbPath);
    QueryResult row = db.query("SELECT ProcessDateTime FROM Mailings");
    ASSERT_FALSE(row.eof());
    // The date of the marker must arrive as the processing date, which shows that the marker was
    // recognised with its hyphens too.
    EXPECT_TRUE(row.columnText(0).startsWith(date)) << row.columnText(0).toStdString();
}

TEST_F(LetterSplitterTest, DamagedPrintStream) {
    const QString job = folders.path("000000000000003Kaputt.ps");
    QFile f(job);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The stream breaks off inside an open brace, so the interpreter reaches the end of the file
    // in the middle of a procedure.
    f.write("%!PS\n/Helvetica findfont 12 scalefont setfont 100 100 moveto (unterbrochen) show\n{ undefinedthing");
    f.close();
    EXPECT_FALSE(split(job, RecognitionMode::Automatic));
    expectReport(Localisation::text("client_error_printstream"));
    // The name shown to the user has neither the fifteen digits in front nor the file ending.
    EXPECT_EQ(host.report->jobDisplayName, "Kaputt");
    EXPECT_FALSE(QFile::exists(job));
}

// A full disk under the temporary folder (Ghostscript's output) or under the
// register (the letters) says nothing about the job: it stays for a second
// run, the notice names the folder, and once there is room the job is stored
// exactly once.
struct FullDiskCase {
    // Becomes the last part of the test name, so it may hold just letters and digits.
    const char* name;
    bool registerOnDisk;  // else the temporary folder lies on it
};

// The base SetUp has already opened a database in the test folder when the test body starts; the
// register case then switches dbPath to the small disk.
class FullDiskSplitTest : public LetterSplitterTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskSplitTest, JobStaysAndIsStoredOnceThereIsRoom) {
    FullFileSystem disk(folders.path("disk"));
    if (!disk.available()) GTEST_SKIP() << "mounting a small file system needs root";
    const QString full = folders.path("disk");
    if (GetParam().registerOnDisk) {
        dbPath = full + "/main.db";
        // The database is created while the disk still has room. The run then finds a working
        // register and fails on storing letters, not on opening it.
        openCurrentDatabase(dbPath, folders.path("Velmora.ini"));
    } else {
        // tempFolder() hands this folder to the run, so the converted PDF has to be written to the
        // full disk.
        temporaryFolder = full + '/';
    }
    const QString job = folders.path("000000000000001Serienbrief Dezember.ps");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(VELMORA_SOURCE_DIR "/tools/sample-jobs/000000000000001Serienbrief Dezember.ps"), job));
    // Filled last, after the database has been created. The job itself lies outside the small disk
    // and is not affected.
    disk.fill();

    EXPECT_FALSE(split(job, RecognitionMode::Automatic));
    EXPECT_TRUE(QFile::exists(job));
    EXPECT_FALSE(host.report.has_value());
    ASSERT_EQ(host.notices.size(), 1);
    // The notice names the folder as each case knows it: the folder of the database without a
    // closing slash, the temporary folder with the one it was given.
    EXPECT_EQ(host.notices[0],
              Localisation::format("client_error_disk_full", {GetParam().registerOnDisk ? full : full + '/'}));

    disk.empty();
    ASSERT_TRUE(split(job, RecognitionMode::Automatic)) << host.notices.join('\n').toStdString();
    // Exactly six letters of two pages: a letter left behind by the first run would show as an
    // extra entry.
    EXPECT_EQ(storedPageCounts(), QList<int>({2, 2, 2, 2, 2, 2}));
    EXPECT_FALSE(QFile::exists(job));
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDiskSplitTest,
                         ::testing::Values(FullDiskCase{"WhileGhostscriptConverts", false},
                                           FullDiskCase{"WhileLettersAreStored", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Thick letters go into a C4 envelope, very long ones two-sided.
TEST_F(LetterSplitterTest, EnvelopeAndDuplexForcedByPageCount) {
    struct Case {
        int pages;
        bool duplexDefault;
        int duplex, c4;
    };
    // The rows sit on both sides of a limit of 8 sheets. One-sided, 8 pages are 8 sheets and 9
    // pages need C4; two-sided, 16 pages are 8 sheets and 17 pages are 9. With 6001 pages duplex
    // is switched on although the option is off, and the 3001 sheets are too many for C4.
    const Case cases[] = {{8, false, 0, 0},
                          {9, false, 0, 1},
                          {16, true, 1, 0},
                          {17, true, 1, 1},
                          {6001, false, 1, 0}};  // over 190 sheets: no C4 envelope
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        host.options.duplex = c.duplexDefault;
        SimplePdfWriter pdf;
        addLetterPage(pdf, berlin);
        for (int p = 1; p < c.pages; ++p) pdf.addPage();
        ASSERT_TRUE(split(writeJob(pdf), RecognitionMode::AllInOne));
        // The letters of earlier cases stay in the database, so the newest one is taken.
        const StoredMailing m = stored().last();
        EXPECT_EQ(m.pages, c.pages);
        EXPECT_EQ(m.duplex, c.duplex);
        EXPECT_EQ(m.c4, c.c4);
    }
}

TEST_F(LetterSplitterTest, PageLimitCountsPlaceholders) {
    struct Case {
        int pages, placeholders;
        bool accepted;
    };
    // The limit applies to pages and placeholders together: 12001 + 0 and 11999 + 2 exceed 12000,
    // while 11999 + 1 reaches it exactly and is accepted.
    for (const Case& c : {Case{12001, 0, false}, Case{11999, 2, false}, Case{11999, 1, true}}) {
        SCOPED_TRACE(c.pages);
        host.report.reset();
        SimplePdfWriter pdf;
        addLetterPage(pdf, berlin);
        for (int p = 1; p < c.pages; ++p) pdf.addPage();
        EXPECT_EQ(split(writeJob(pdf), RecognitionMode::AllInOne, 1,
                        UnmodifiedPlaceholders(c.placeholders, UnmodifiedPlaceholder{1, 1, 2})),
                  c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(host.report->message, "Brief enthält zu viele Seiten (mehr als 12000)");
        }
    }
}

TEST_F(LetterSplitterTest, PagesBecomeUprightA4) {
    SimplePdfWriter pdf;
    // US Letter is 215.9 by 279.4 mm, wider and shorter than A4, so both measures have to change.
    // The recipient must still be found on such a page.
    addLetterPage(pdf, berlin, SimplePdfWriter::usLetter);
    addFollowingPage(pdf);
    ASSERT_TRUE(split(writeJob(pdf), RecognitionMode::Automatic));
    PdfObject letter;
    ASSERT_TRUE(letter.loadFromMemory(stored().first().pdf));
    letter.selectPage(1);
    EXPECT_NEAR(letter.pageWidth(), 210, 0.5);
    EXPECT_NEAR(letter.pageHeight(), 297, 0.5);
    EXPECT_EQ(stored().first().recipient, berlin.join('\n'));
}

// The one-page attachment counts as a page of each letter: letters of 1 and 2 pages are stored
// with 2 and 3.
TEST_F(LetterSplitterTest, AttachmentsAreAppendedToEveryLetter) {
    SimplePdfWriter attachment;
    attachment.addPage();
    attachment.addText(25, 120, "Allgemeine Geschäftsbedingungen");
    ASSERT_TRUE(attachment.save(folders.path("agb.pdf")));
    host.options.attachments = {folders.path("agb.pdf")};
    SimplePdfWriter pdf;
    addLetterPage(pdf, berlin);
    addLetterPage(pdf, hamburg);
    addFollowingPage(pdf);
    ASSERT_TRUE(split(writeJob(pdf), RecognitionMode::Automatic));
    EXPECT_EQ(storedPageCounts(), QList<int>({2, 3}));
}

TEST_F(LetterSplitterTest, ProtectedJobsShareTheRememberedPassword) {
    SimplePdfWriter pdf;
    addLetterPage(pdf, berlin);
    const QString plain = writeJob(pdf, "plain.pdf");
    // Two files with the same user password, made from one plain job. The first run has to ask for
    // it, the second finds it remembered.
    for (const QString name : {"first.pdf", "second.pdf"})
        ASSERT_EQ(QProcess::execute("qpdf", {"--encrypt", "geheim", "owner", "256", "--", plain, folders.path(name)}),
                  0);
    host.password = "geheim";
    ASSERT_TRUE(split(folders.path("first.pdf"), RecognitionMode::AllInOne));
    EXPECT_EQ(host.passwordPrompts, 1);
    ASSERT_TRUE(split(folders.path("second.pdf"), RecognitionMode::AllInOne));
    EXPECT_EQ(host.passwordPrompts, 1);  // no second prompt

    host.password.reset();  // a wrong remembered password and a cancelled prompt
    setRememberedPdfPassword("falsch");
    ASSERT_EQ(
        QProcess::execute("qpdf", {"--encrypt", "anders", "owner", "256", "--", plain, folders.path("third.pdf")}), 0);
    // The remembered password does not open this file, so the user is asked, and the cancelled
    // prompt ends the run with the password message.
    EXPECT_FALSE(split(folders.path("third.pdf"), RecognitionMode::AllInOne));
    EXPECT_EQ(host.report->message, Localisation::text("client_error_password"));
    // The letters of the two earlier runs are still there: a failed run takes back its own
    // letters, not those of other jobs.
    EXPECT_EQ(storedPageCounts(), QList<int>({1, 1}));
}

// A stop between pages deletes what the run stored and keeps the job: the
// stop asked for on page 3 takes effect before the letter of page 2 is stored.
TEST_F(LetterSplitterTest, StopKeepsTheJobAndRemovesItsLetters) {
    SimplePdfWriter pdf;
    for (const QStringList& address : {berlin, hamburg, wien, paris}) addLetterPage(pdf, address);
    const QString job = writeJob(pdf);
    SplitJob splitJob{job, RecognitionMode::Automatic, 1, {}, tempFolder()};
    // Built here instead of through split(), because the hook below needs the splitter to ask for
    // the stop.
    LetterSplitter splitter(splitJob, {dbPath, "Velmora", R"(^(D\s?\-\s?)?\d{4,5}\s+.+$)", {}}, host);
    int pages = 0;
    host.onPage = [&] {
        // Page 2 completes the first letter, which is stored and announced. The address on page 3
        // would complete the second, but the stop is seen first, so the count stays at 1.
        if (++pages == 3) splitter.requestStop();
    };
    EXPECT_FALSE(splitter.run());
    EXPECT_EQ(host.lettersStored, 1);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(QFile::exists(job));
}

// A stop while the last letter is made (here while the password of its
// attachment is asked for) ends the run as a stop during earlier letters does.
// With all pages in one letter, the whole job is that last letter.
TEST_F(LetterSplitterTest, StopWhileTheLastLetterIsMadeKeepsTheJobAndStoresNothing) {
    SimplePdfWriter attachment;
    attachment.addPage();
    attachment.addText(25, 120, "Allgemeine Geschäftsbedingungen");
    const QString plainAttachment = writeJob(attachment, "agb-offen.pdf");
    // The attachment is encrypted so that the run has to ask for a password while it makes the
    // letter. That gives the test a fixed point for its stop.
    ASSERT_EQ(QProcess::execute(
                  "qpdf", {"--encrypt", "geheim", "owner", "256", "--", plainAttachment, folders.path("agb.pdf")}),
              0);
    host.options.attachments = {folders.path("agb.pdf")};
    host.password = "geheim";
    SimplePdfWriter pdf;
    addLetterPage(pdf, berlin);
    addFollowingPage(pdf);
    const QString job = writeJob(pdf);
    SplitJob splitJob{job, RecognitionMode::AllInOne, 1, {}, tempFolder()};
    LetterSplitter splitter(splitJob, {dbPath, "Velmora", R"(^(D\s?\-\s?)?\d{4,5}\s+.+$)", {}}, host);
    // The prompt still returns the right password after this, so the letter could be finished.
    // Only the stop can be the reason that nothing is stored.
    host.onPasswordPrompt = [&] { splitter.requestStop(); };

    EXPECT_FALSE(splitter.run());

    EXPECT_EQ(host.passwordPrompts, 1);
    EXPECT_FALSE(host.report.has_value());
    // The rollback is announced even though no letter had been stored yet.
    EXPECT_EQ(host.rollbacks, 1);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(QFile::exists(job));
}

// A job file cut short while the run reads it ends in a report, never a crash
// or half a job.
TEST_F(LetterSplitterTest, JobFileTruncatedDuringTheRun) {
    SimplePdfWriter pdf;
    for (int i = 0; i < 40; ++i) addLetterPage(pdf, i % 2 ? berlin : hamburg);
    const QString job = writeJob(pdf);
    // Cuts the file to 300 bytes at the first progress call, while pages are still to be read.
    // Later calls set the same length again.
    host.onPage = [&] { QFile::resize(job, 300); };
    EXPECT_FALSE(split(job, RecognitionMode::Automatic));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(host.rollbacks, 1);
}

// The worker hands every call to the main thread and waits there.
TEST_F(LetterSplitterTest, WorkerThreadCallsTheHostOnTheMainThread) {
    int argc = 0;
    // The event loop of this object runs the calls that the worker hands over. The application
    // keeps a reference to argc, so that variable has to live as long.
    QCoreApplication app(argc, nullptr);
    SimplePdfWriter pdf;
    addLetterPage(pdf, berlin);
    addLetterPage(pdf, wien);
    struct ThreadCheckingHost : RecordingHost {
        bool allOnMainThread = true;
        void pageProgress(const QString& text, int page, int count) override {
            // Combined with &=, so one call on a wrong thread leaves the flag false whatever
            // follows.
            allOnMainThread &= QThread::currentThread() == qApp->thread();
            RecordingHost::pageProgress(text, page, count);
        }
        void letterStored() override {
            allOnMainThread &= QThread::currentThread() == qApp->thread();
            RecordingHost::letterStored();
        }
    } mainThreadHost;
    mainThreadHost.options = host.options;
    auto* thread =
        new ProcessingThread({writeJob(pdf), RecognitionMode::Automatic, 1, {}, folders.path() + '/'},
                             {dbPath, "Velmora", R"(^(D\s?\-\s?)?\d{4,5}\s+.+$)", shippedCountries()}, mainThreadHost);
    bool succeeded = false;
    // Connected before the start, so the end of the thread cannot be missed. With app as the
    // context object the lambda runs on the main thread, where it reads the result before it
    // leaves the event loop.
    QObject::connect(thread, &QThread::finished, &app, [&] {
        succeeded = thread->succeeded();
        app.quit();
    });
    thread->start();
    // The main thread has to process events here: the worker waits for each host call to be
    // carried out.
    app.exec();
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(mainThreadHost.allOnMainThread);
    EXPECT_EQ(mainThreadHost.lettersStored, 1);
    EXPECT_EQ(storedPageCounts(), QList<int>({1, 1}));
}

// --- letters that are pictures only ------------------------------------------

// Runs a program to its end; false when it failed.
bool runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits up to two minutes. A program that could not start, ran too long or crashed counts as
    // failed; the exit code has a meaning just after a normal exit.
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Jobs whose pages are pictures, made by drawing a normal text job and letting Ghostscript render
// it. The checks are those of the base fixture, but the recipient has to come from text
// recognition.
class ScannedLetterTest : public LetterSplitterTest {
public:
    // The job as a scanner delivers it: every page a grey picture at 200 dpi, no text.
    QString scannedJob(const SimplePdfWriter& pdf, const QString& name = "scan.pdf") {
        // Written under a name of its own, because Ghostscript reads this file while it writes the
        // scan.
        const QString text = writeJob(pdf, "text-" + name);
        const QString scan = folders.path(name);
        EXPECT_TRUE(runProgram("gs", {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfimage8", "-r200",
                                      "-sOutputFile=" + scan, text}));
        QFile::remove(text);
        return scan;
    }
};

// Where the page is a picture, the recipient is read from the picture of the
// window area: inland, abroad with its country line, umlauts and ß; the
// letters keep their pages as they were, without a text layer.
TEST_F(ScannedLetterTest, ScannedJobIsSplitByTheRecipientsItShows) {
    SimplePdfWriter pdf;
    addLetterPage(pdf, berlin);
    addFollowingPage(pdf);
    addLetterPage(pdf, paris);
    addLetterPage(pdf, hamburg);
    ASSERT_TRUE(split(scannedJob(pdf), RecognitionMode::Automatic))
        << (host.report ? host.report->message.toStdString() : "");
    const QList<StoredMailing> mailings = stored();
    ASSERT_EQ(mailings.size(), 3);
    EXPECT_EQ(storedPageCounts(), QList<int>({2, 1, 1}));
    EXPECT_EQ(mailings[0].recipient, berlin.join('\n'));
    EXPECT_EQ(mailings[0].region, 0);
    EXPECT_TRUE(mailings[0].recognised);
    EXPECT_EQ(mailings[1].recipient, paris.join('\n'));
    EXPECT_EQ(mailings[1].region, 2);
    EXPECT_EQ(mailings[2].recipient, hamburg.join('\n'));
    PdfObject letter;
    ASSERT_TRUE(letter.loadFromMemory(mailings[0].pdf));
    // Goes through both pages of the letter, since recognised text could have been added to either
    // one.
    for (int page = 1; page <= letter.pageCount(); ++page) {
        letter.selectPage(page);
        EXPECT_TRUE(letter.textBlocks().isEmpty()) << "page " << page;
    }
}

// A job of text pages and scanned pages is read page by page.
TEST_F(ScannedLetterTest, MixedJobIsReadPageByPage) {
    SimplePdfWriter text;
    addLetterPage(text, berlin);
    addFollowingPage(text);
    SimplePdfWriter scan;
    addLetterPage(scan, wien);
    addFollowingPage(scan);
    SimplePdfWriter textAgain;
    addLetterPage(textAgain, hamburg);
    const QString job = folders.path("mixed.pdf");
    // The parts need different file names, as qpdf reads all three at once. The result has five
    // pages: two of text, two scanned, one of text.
    ASSERT_TRUE(runProgram("qpdf", {"--empty", "--pages", writeJob(text, "text.pdf"), scannedJob(scan),
                                    writeJob(textAgain, "text-again.pdf"), "--", job}));
    ASSERT_TRUE(split(job, RecognitionMode::Automatic)) << (host.report ? host.report->message.toStdString() : "");
    const QList<StoredMailing> mailings = stored();
    ASSERT_EQ(mailings.size(), 3);
    EXPECT_EQ(storedPageCounts(), QList<int>({2, 2, 1}));
    EXPECT_EQ(mailings[1].recipient, wien.join('\n'));
    EXPECT_EQ(mailings[1].region, 2);
    // Only the middle letter comes from a picture; the pages with text must not be marked as
    // recognised.
    EXPECT_EQ(QList<bool>({mailings[0].recognised, mailings[1].recognised, mailings[2].recognised}),
              QList<bool>({false, true, false}));
}

// A scan with a hidden text layer (as scanning programs add one) is read from
// what it shows: the hidden layer may be wrong, and nobody sees it on paper.
TEST_F(ScannedLetterTest, HiddenTextLayerGivesWayToThePicture) {
    SimplePdfWriter shown;
    addLetterPage(shown, berlin);
    SimplePdfWriter hidden;
    hidden.addPage();
    // The PDF operator "3 Tr" selects invisible text: it can be read from the file but is not
    // drawn.
    hidden.addOperators("3 Tr");
    // Uses the positions of addLetterPage, so the hidden Hamburg address lies exactly over the
    // visible Berlin one and both compete for the same window area.
    for (int line = 0; line < hamburg.size(); ++line) hidden.addText(25, 58 + 5 * line, hamburg[line], 11);
    const QString job = folders.path("scan-with-layer.pdf");
    ASSERT_TRUE(runProgram("qpdf", {scannedJob(shown), "--overlay", writeJob(hidden, "layer.pdf"), "--", job}));
    ASSERT_TRUE(split(job, RecognitionMode::AllInOne)) << (host.report ? host.report->message.toStdString() : "");
    const QList<StoredMailing> mailings = stored();
    ASSERT_EQ(mailings.size(), 1);
    EXPECT_EQ(mailings[0].recipient, berlin.join('\n'));
    EXPECT_TRUE(mailings[0].recognised);
}

// A print job that only draws pictures, as a scanning program prints it.
TEST_F(ScannedLetterTest, PostScriptJobOfPicturesOnly) {
    // The pages pass through four forms: drawn PDF, scanned PDF, PostScript from ps2write, and the
    // PDF that the run converts it back to. The addresses must still be readable after that.
    SimplePdfWriter pdf;
    addLetterPage(pdf, wien);
    addLetterPage(pdf, berlin);
    const QString job = folders.path("000000000000002Scan.ps");
    ASSERT_TRUE(runProgram(
        "gs", {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=ps2write", "-sOutputFile=" + job, scannedJob(pdf)}));
    ASSERT_TRUE(split(job, RecognitionMode::Automatic)) << (host.report ? host.report->message.toStdString() : "");
    const QList<StoredMailing> mailings = stored();
    ASSERT_EQ(mailings.size(), 2);
    EXPECT_EQ(mailings[0].recipient, wien.join('\n'));
    EXPECT_EQ(mailings[1].recipient, berlin.join('\n'));
}

// An address the recognition cannot read with certainty never becomes a
// recipient, nor is its page added to the letter before it: the job goes to
// the error report with the picture of the address area.
TEST_F(ScannedLetterTest, BrokenAddressGoesToTheErrorReport) {
    // White lines across the window area, as a worn scanner leaves them.
    const QByteArray scratches = [] {
        QByteArray operators = "1 g\n";
        // From 56 to 70 mm, in points 158.7 to 198.4, in steps of 1.3: 31 white stripes, 0.35 high
        // and 220 wide. They cross the three address lines at 58, 63 and 68 mm. PDF counts
        // upwards, hence 842 - y.
        for (double y = 56 * 72 / 25.4; y < 70 * 72 / 25.4; y += 1.3)
            operators += QByteArray::number(55) + " " + QByteArray::number(842 - y, 'f', 2) + " 220 0.35 re f\n";
        return operators;
    }();
    struct Case {
        const char* name;
        bool brokenFirst;
        RecognitionMode mode;
        QString message;
    };
    const Case cases[] = {
        {"first letter", true, RecognitionMode::Automatic, Localisation::text("client_error_valid_address_letter")},
        {"second letter", false, RecognitionMode::Automatic,
         QStringLiteral("Auf Seite 2 wurde keine gültige Adresse gefunden")},
        {"one letter", true, RecognitionMode::AllInOne, Localisation::text("client_error_valid_address")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.report.reset();
        host.rollbacks = 0;
        SimplePdfWriter pdf;
        addLetterPage(pdf, c.brokenFirst ? berlin : hamburg);
        // Added after the address, because later drawing covers earlier drawing; the other way
        // round the stripes would lie under the letters.
        if (c.brokenFirst) pdf.addOperators(scratches);
        // The one-letter case stays a single page, so that the damaged address is the only one in
        // the job.
        if (c.mode != RecognitionMode::AllInOne) {
            addLetterPage(pdf, berlin);
            if (!c.brokenFirst) pdf.addOperators(scratches);
        }
        EXPECT_FALSE(split(scannedJob(pdf), c.mode));
        expectReport(c.message);
        // With no certain text to offer, the picture shows the user what stands in the address
        // area.
        EXPECT_FALSE(host.report->addressPicture.isNull());
    }
}

}  // namespace
