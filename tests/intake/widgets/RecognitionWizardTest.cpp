// The recognition wizard on the offscreen platform, splitting real jobs into a
// real main.db of a temporary installation.
#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/cli/MailingJson.h"
#include "client/intake/LetterSplitter.h"
#include "client/intake/widgets/AttachmentSection.h"
#include "client/intake/widgets/RecognitionWizard.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/Database.h"
#include "client/ui/UserNotice.h"
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"
#include "common/ProviderConfig.h"

#include "QtPrinters.h"
#include "TestFolders.h"
#include "WidgetTestApplication.h"
#include "store/CurrentDatabase.h"
#include "support/SimplePdfWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives the recognition wizard through its own widgets, looked up by object name, and checks the
// outcome in the Mailings table, the job list, the intake folders and the ini file. The fixture
// builds the folder layout first, then the database, then the wizard, which writes its letters
// through the fixture's connection. Tests that run a batch write their jobs into the intake
// folders, call findAllFiles and show, and then press a mode button. They read the results
// straight after the press, so a batch has to end within the click. What must happen in the middle
// of a run hangs on the wizard's signals, or on a timer that answers modal dialogs.
const QStringList addresses[] = {
    {"Anna Schmidt", "Hauptstraße 1", "10115 Berlin"},
    {"Thomas Müller", "Am Markt 4", "20095 Hamburg"},
    {"Maria Huber", "Ringstraße 2", "1010 Wien", "ÖSTERREICH"},
};

// A job of the given number of letters, one page each.
SimplePdfWriter letters(int count) {
    SimplePdfWriter pdf;
    for (int i = 0; i < count; ++i) {
        pdf.addPage();
        // Address lines are 5 apart, so the address with a country line ends at 73, still well
        // above the body text at 120.
        double y = 58;
        // The addresses repeat after three letters and start again with each job: letters(5) gives
        // Schmidt, Müller, Huber, Schmidt, Müller. A recipient therefore tells the place of a
        // letter within its job, not which job it came from.
        for (const QString& line : addresses[i % 3]) {
            pdf.addText(25, y, line, 11);
            y += 5;
        }
        pdf.addText(25, 120, QString("Brief %1").arg(i + 1));
    }
    return pdf;
}

// Each test gets a fresh fixture with its own wizard and database connection. Helpers that return
// a value use EXPECT, because ASSERT compiles only in functions returning void.
class RecognitionWizardTest : public ::testing::Test {
protected:
    TestFolders folders;
    FolderLayout layout;
    ServiceSettingsValues settings;
    std::unique_ptr<Database> db;
    // Declared after the database, so that even without TearDown the wizard is destroyed before
    // the connection it was given.
    std::unique_ptr<RecognitionWizard> wizard;
    QStringList notices;
    // A fixed start time keeps the order of the jobs independent of how fast the test writes the
    // files.
    QDateTime nextJobTime = QDateTime(QDate(2026, 3, 2), QTime(9, 0));

    // Runs once per suite and before any fixture exists. The language must be German because many
    // expectations compare with literal German texts.
    static void SetUpTestSuite() {
        Localisation::load(QStringLiteral(VELMORA_SOURCE_DIR "/res/lang.csv"));
        Localisation::setLanguage("de");
    }

    // The order matters: the layout supplies the paths for the folders, the log, the database and
    // the wizard, so it has to be complete before any of them is set up.
    void SetUp() override {
        const QString programFolder = QStringLiteral(VELMORA_PROGRAM_DIR "/");
        const ProviderConfig provider = ProviderConfig::load(providerConfigPath(programFolder));
        layout = FolderLayout::forProvider(programFolder, provider.providerId);
        // Redirected before the layout is handed to the wizard, so that its temporary files land
        // in the test's own folder.
        layout.tempFolder = folders.path("temp/");
        for (const QString& folder : {layout.intakePsFolder, layout.intakePdfFolder, layout.tempFolder})
            QDir().mkpath(folder);
        Log::setFolder(layout.appDataFolder);
        // The lambda captures this fixture, so the sink must be removed before the fixture is
        // gone; TearDown does that.
        setUserNoticeSink([this](const QString& text) { notices << text; });

        db = std::make_unique<Database>(openCurrentDatabase(layout.mainDb(), layout.velmoraIni()));

        wizard = std::make_unique<RecognitionWizard>(
            RecognitionWizard::Installation{layout, provider.softwareName, provider.addressPattern}, settings);
        // The wizard gets a plain pointer and the fixture keeps ownership. Queries in the tests
        // run on this same connection.
        wizard->setMainConnection(db.get());
    }

    void TearDown() override {
        // The wizard goes first, while its connection is still open and a notice it might raise
        // still finds the sink.
        wizard.reset();
        setUserNoticeSink({});
    }

    // An intake job, each one a minute younger than the one before.
    QString addJob(const QString& fileName, const SimplePdfWriter& pdf) {
        // The ending alone picks the folder, and case counts: "Rechnung.PDF.ps" goes to the
        // PostScript intake, everything that does not end in ".ps" to the PDF intake.
        const bool printJob = fileName.endsWith(".ps");
        const QString path = (printJob ? layout.intakePsFolder : layout.intakePdfFolder) + fileName;
        EXPECT_TRUE(pdf.save(path));
        QFile file(path);
        // Setting the file time needs an open file, and ReadWrite opens it without truncating what
        // was just saved.
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(nextJobTime, QFileDevice::FileModificationTime));
        nextJobTime = nextJobTime.addSecs(60);
        return path;
    }

    template <typename Widget>
    Widget* child(const char* name) {
        // Name and widget class must both match. If either changes in the wizard, the lookup
        // yields null and the failure prints the name that was asked for.
        auto* found = wizard->findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Without a drag in progress the application delivers no drop event, so
    // the event goes to the wizard directly.
    void drop(const QMimeData& dropped) {
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        // event() is protected in QWidget but public in QObject. The cast makes the call legal,
        // and virtual dispatch still reaches the wizard's own handling.
        static_cast<QObject*>(wizard.get())->event(&event);
    }

    // click() runs the connected slots before it returns and does nothing on a disabled button, so
    // a mode that is greyed out shows up as a batch that never ran.
    void press(const char* buttonName) { child<QPushButton>(buttonName)->click(); }

    qint64 mailingCount() { return db->queryValue("SELECT COUNT(*) FROM Mailings"); }

    // Reduces each stored recipient to its first line, in the order the letters were stored: the
    // address of three lines beginning with Anna Schmidt becomes "Anna Schmidt".
    QStringList recipients() {
        QStringList lines;
        QueryResult rows = db->query("SELECT Recipient FROM Mailings ORDER BY Id");
        for (; !rows.eof(); rows.next()) lines << rows.columnText(0).section('\n', 0, 0).trimmed();
        return lines;
    }

    QStringList listedCaptions() {
        QStringList captions;
        auto* list = child<QListWidget>("FilesToProcessListBox");
        // The name between the kind of job and the page count.
        static const QRegularExpression kindAndPages(
            "^" + QRegularExpression::escape(Localisation::text("client_label_pdf_import")) + " | \\(\\d+ Seiten?\\)$");
        // Both alternatives of the pattern are removed from the entry, the label at its start and
        // the page count at its end, so a label followed by " Zweiter.pdf (1 Seite)" becomes
        // "Zweiter.pdf". The pattern is static and built on the first call, when the language is
        // already set.
        for (int row = 0; row < list->count(); ++row) captions << list->item(row)->text().remove(kindAndPages);
        return captions;
    }
};

// Enter never merges a whole mail merge into one letter: it starts the
// automatic split, or the split by page count once a count is entered. A
// count greys out no other mode.
TEST_F(RecognitionWizardTest, PageCountSwitchesTheModeButtons) {
    auto* pages = child<QSpinBox>("ProcessingMode3PageCountSpinEdit");
    const char* others[] = {"AllInOneButton", "AutoButton", "SeparatorPageButton"};
    EXPECT_TRUE(child<QPushButton>("AutoButton")->isDefault());
    EXPECT_FALSE(child<QPushButton>("AllInOneButton")->isDefault());
    // Going from 3 back to 0 checks that the default returns to the automatic split, and 392 is
    // the highest count the box accepts.
    for (const int value : {3, 0, 392}) {
        pages->setValue(value);
        EXPECT_EQ(child<QPushButton>("PageCountButton")->isEnabled(), value > 0) << value;
        for (const char* name : others) EXPECT_TRUE(child<QPushButton>(name)->isEnabled()) << name;
        EXPECT_EQ(child<QPushButton>("PageCountButton")->isDefault(), value > 0) << value;
        EXPECT_EQ(child<QPushButton>("AutoButton")->isDefault(), value == 0) << value;
    }
    // A spin box clamps a value beyond its range instead of refusing it, so 400 ends as 392.
    pages->setValue(400);
    EXPECT_EQ(pages->value(), 392);
}

// The help follows the pointer: a control's text while it is over the
// control, the text of the group around it once it leaves, each as one
// paragraph that the label wraps to its width.
TEST_F(RecognitionWizardTest, HelpFollowsThePointerAsOneParagraph) {
    auto* help = child<QLabel>("HelpLabel");
    // The text shown before the pointer has touched anything is also the one expected after
    // leaving a control whose group has no closer help of its own.
    const QString start = help->text();
    EXPECT_FALSE(start.contains('\n'));
    // Sends the events straight to the control, so the test needs no real pointer and no visible
    // window.
    const auto pointer = [](QWidget* control, QEvent::Type type) {
        if (type == QEvent::Enter) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(control, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(control, &leave);
        }
    };
    // The rows run in sequence on the same label. Each Enter puts a different text there, so the
    // Leave after it proves that the label really changed back.
    const struct {
        const char* control;
        QEvent::Type event;
        QString shown;
    } steps[] = {
        {"SeparatorPageButton", QEvent::Enter,
         "Wenn Sie nach jedem Brief eine Trennseite, auf der der Text \"#BRIEFENDE#\" vorhanden ist, eingefügt haben, "
         "wählen Sie bitte diese Erkennungsart."},
        {"SeparatorPageButton", QEvent::Leave, start},
        {"DeleteButton", QEvent::Enter, "Löscht alle ausgewählten Vorgänge."},
        {"DeleteButton", QEvent::Leave, Localisation::text("client_text_wizard_operations")},
        {"FilesToProcessGroupBox", QEvent::Leave, start},
    };
    for (const auto& step : steps) {
        pointer(child<QWidget>(step.control), step.event);
        EXPECT_EQ(help->text(), step.shown) << step.control;
        EXPECT_FALSE(help->text().contains('\n')) << step.control;
    }
}

TEST_F(RecognitionWizardTest, WithoutSelectionOnlyTheFirstJobIsProcessed) {
    // Two letters in the first job and one in the second: had the second job run too, a third
    // recipient would appear.
    addJob("Erster.pdf", letters(2));
    addJob("Zweiter.pdf", letters(1));
    wizard->findAllFiles();
    wizard->show();
    // An import during the run scans the intake: the batch keeps its entries
    // and lists the new job when it ends.
    QObject::connect(wizard.get(), &RecognitionWizard::letterStoredDuringRun, [&] {
        // Should the signal come more than once, the same path is written again, so there is still
        // one new job to list.
        addJob("Importiert.pdf", letters(1));
        wizard->findAllFiles();
    });

    press("AutoButton");

    EXPECT_EQ(recipients(), (QStringList{"Anna Schmidt", "Thomas Müller"}));
    // The processed job has left the list. The import carries a later file time than the waiting
    // job and comes after it.
    EXPECT_EQ(listedCaptions(), (QStringList{"Zweiter.pdf", "Importiert.pdf"}));
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_FALSE(wizard->isProcessing());
    // While a batch runs the title is "Verarbeite"; this is the idle title coming back.
    EXPECT_EQ(wizard->windowTitle(), "Wie sollen Ihre Briefe erkannt werden?");
}

// Cancelling while the third of five jobs is split keeps the letters of the
// first two, takes back those of the third and leaves jobs three to five.
class WizardCancelTest : public RecognitionWizardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WizardCancelTest, KeepsTheFirstTwoJobsAndLeavesTheRest) {
    const bool byClosingTheWizard = GetParam();
    addJob("Job1.pdf", letters(1));
    addJob("Job2.pdf", letters(1));
    const QString third = addJob("Job3.pdf", letters(5));
    addJob("Job4.pdf", letters(1));
    addJob("Job5.pdf", letters(1));
    wizard->findAllFiles();
    wizard->show();
    press("SelectAllButton");
    // With one page per letter, the third job splits into five letters, which leaves room to
    // cancel in its middle. The count also enables the button pressed below.
    child<QSpinBox>("ProcessingMode3PageCountSpinEdit")->setValue(1);

    int reloads = 0;
    int finished = 0;
    int pendingWhenClosed = 0;
    QObject::connect(wizard.get(), &RecognitionWizard::registerReloadRequested, [&] { ++reloads; });
    QObject::connect(wizard.get(), &RecognitionWizard::processingFinished, [&] { ++finished; });
    QObject::connect(wizard.get(), &RecognitionWizard::closedWithJobsPending,
                     [&](int count) { pendingWhenClosed = count; });
    // A letter of the five-letter job has been stored: the user cancels. The
    // run may store another letter before it sees the request.
    QObject::connect(wizard.get(), &RecognitionWizard::letterStoredDuringRun, [&] {
        // The expected result relies on the signal staying silent for the one-letter jobs before:
        // a cancel there would stop the batch before two jobs were complete.
        if (!wizard->isProcessing()) return;
        EXPECT_EQ(wizard->windowTitle(), "Verarbeite");
        if (byClosingTheWizard)
            wizard->close();
        else
            press("ChancelProcessingButton");
    });
    press("PageCountButton");

    // One letter each from jobs one and two. Letters of the third job that were already stored
    // must be gone again, otherwise its own Anna Schmidt would make a third entry.
    EXPECT_EQ(recipients(), (QStringList{"Anna Schmidt", "Anna Schmidt"}));
    // The source file has to survive the cancel, since the second batch below splits it again from
    // the start.
    EXPECT_TRUE(QFile::exists(third));
    EXPECT_EQ(listedCaptions(), (QStringList{"Job3.pdf", "Job4.pdf", "Job5.pdf"}));
    EXPECT_FALSE(wizard->isProcessing());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(reloads, 3);  // after jobs one and two, and after the cancel
    EXPECT_EQ(wizard->isVisible(), !byClosingTheWizard);
    // Closing reports jobs three, four and five as pending. With the cancel button the wizard
    // stays open, the signal never comes and the counter keeps its 0.
    EXPECT_EQ(pendingWhenClosed, byClosingTheWizard ? 3 : 0);
    // isHidden asks about the box itself. isVisible would also be false merely because the wizard
    // around it is closed, and would prove nothing in that case.
    EXPECT_TRUE(child<QWidget>("ChancelProcessingGroupBox")->isHidden());

    // The jobs left are processed completely by the next batch.
    wizard->show();
    press("SelectAllButton");
    // The lambda has no receiver object to name, so all connections of the signal are dropped.
    // Left connected, it would cancel the second batch as well.
    QObject::disconnect(wizard.get(), &RecognitionWizard::letterStoredDuringRun, nullptr, nullptr);
    press("PageCountButton");
    // The two letters kept from the first batch, then five, one and one from the jobs that were
    // left.
    EXPECT_EQ(mailingCount(), 2 + 5 + 1 + 1);
    EXPECT_FALSE(wizard->isVisible());
}

// Bool() runs the test twice, with false for the cancel button and true for closing the wizard.
INSTANTIATE_TEST_SUITE_P(ByButtonOrClosing, WizardCancelTest, ::testing::Bool());

TEST_F(RecognitionWizardTest, DeclinedPdfPrintIsDeletedAndTheBatchGoesOn) {
    SimplePdfWriter notPostScript;
    const QString printedPdf = addJob("123456789012345Rechnung.PDF.ps", notPostScript);
    const QString imported = addJob("Brief.pdf", letters(1));
    wizard->findAllFiles();
    wizard->show();
    press("SelectAllButton");

    int notices = 0;
    // The press below does not return while a dialog is open, so the answer has to come from a
    // timer that fires inside the dialog's event loop.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Most ticks find no dialog or a different one; the object name makes sure that just this
        // warning is answered.
        if (!modal || modal->objectName() != "PdfPrintWarningForm") return;
        ++notices;
        // Ticked before the click, because the click closes the dialog and the choice has to be
        // stored even when the print is declined.
        modal->findChild<QCheckBox*>("DisablePdfPrintWarningCheckRadioBox")->setChecked(true);
        modal->findChild<QPushButton*>("AbortPdfPrintButton")->click();
    });
    answer.start(20);
    press("AllInOneButton");

    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(QFile::exists(printedPdf));
    EXPECT_FALSE(QFile::exists(imported));
    // The one mailing comes from Brief.pdf; the declined print leaves no letter behind.
    EXPECT_EQ(mailingCount(), 1);
    EXPECT_EQ(wizard->jobCount(), 0);
    EXPECT_FALSE(wizard->isVisible());
    // The fallback is false, so a missing entry fails just like one that is switched off.
    EXPECT_TRUE(profile::readBool(layout.velmoraIni(), "noticed", "pdfprintwarning", false));
}

// Jobs that cannot be split end in the error report (a missing file
// invisibly); the batch goes on with the next job.
TEST_F(RecognitionWizardTest, FailingJobsAreReportedAndTheBatchGoesOn) {
    const QString vanished = addJob("Geloescht.pdf", letters(1));
    const QString damaged = layout.intakePdfFolder + "Kaputt.pdf";
    addJob("Kaputt.pdf", SimplePdfWriter());
    {
        // WriteOnly empties the valid file that addJob saved and leaves a PDF header without any
        // structure behind it. The inner block closes the file, so the content is on disk before
        // the wizard reads it.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 kein PDF");
    }
    addJob("Gut.pdf", letters(1));
    wizard->findAllFiles();
    wizard->show();
    press("SelectAllButton");
    // Removed after findAllFiles, so the wizard still lists the job and meets the gap only while
    // processing.
    ASSERT_TRUE(QFile::remove(vanished));  // by another program, while listed

    QList<ProcessingError> reported;
    QObject::connect(wizard.get(), &RecognitionWizard::errorReported,
                     [&](const ProcessingError& error) { reported << error; });
    // A damaged file is first taken for a protected one: the user cancels the prompt.
    int prompts = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // Accepts whatever modal dialog is open, so an unexpected second one raises the count
        // checked below.
        if (auto* prompt = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++prompts;
            prompt->reject();
        }
    });
    answer.start(20);
    press("AutoButton");

    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(reported.size(), 2);
    // An empty label is what distinguishes the invisible report of the missing file from the
    // visible one of the damaged file.
    EXPECT_TRUE(reported[0].jobLabel.isEmpty());
    EXPECT_EQ(reported[1].jobDisplayName, "Kaputt.pdf");
    EXPECT_EQ(reported[1].message, Localisation::text("client_error_password"));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(recipients(), QStringList{"Anna Schmidt"});
    // The report asks the user to correct the document and send it again.
    EXPECT_FALSE(QFile::exists(damaged));
    EXPECT_EQ(wizard->jobCount(), 0);
}

// The cost-centre choice of new letters: the default name with its box ticked,
// "Ohne" alone when no name is defined.
TEST_F(RecognitionWizardTest, TheDefaultCostCentreIsChosenForNewLetters) {
    // The stored position counts from 1, and 0 means no default. Position 2 of Einkauf and
    // Vertrieb picks Vertrieb and ticks the box; 0 shows the first name but leaves the box clear;
    // position 1 of an empty list finds no name and falls back to "Ohne".
    const struct {
        QStringList names;
        int defaultPosition;
        bool ticked;
        QStringList listed;
        QString chosen;
    } cases[] = {
        {{"Einkauf", "Vertrieb"}, 2, true, {"Einkauf", "Vertrieb"}, "Vertrieb"},
        {{"Einkauf", "Vertrieb"}, 0, false, {"Einkauf", "Vertrieb"}, "Einkauf"},
        {{}, 1, false, {"Ohne"}, "Ohne"},
    };
    for (const auto& stored : cases) {
        SCOPED_TRACE(stored.names.join(", ").toStdString() + " / " + std::to_string(stored.defaultPosition));
        profile::writeString(layout.velmoraIni(), "userdata", "costcentre", costcentres::toStoredValue(stored.names));
        profile::writeInt(layout.velmoraIni(), "userdata", "defaultcostcentre", stored.defaultPosition);
        // Reads the ini file again, which lets one wizard serve all the cases.
        wizard->fillCostCentres();
        auto* list = child<QComboBox>("KostenstellenComboBox");
        QStringList listed;
        for (int i = 0; i < list->count(); ++i) listed << list->itemText(i);
        EXPECT_EQ(listed, stored.listed);
        EXPECT_EQ(list->currentText(), stored.chosen);
        EXPECT_EQ(child<QCheckBox>("CostCentreCheckBox")->isChecked(), stored.ticked);
        // The list can be used just when the box is ticked, so an unticked name is shown but
        // greyed out.
        EXPECT_EQ(list->isEnabled(), stored.ticked);
    }
}

TEST_F(RecognitionWizardTest, StoresTheSameMailingsAsTheCommandLine) {
    const QString attachment = folders.path("Anlage.pdf");
    ASSERT_TRUE(letters(1).save(attachment));
    // The command line needs its own copy, because the wizard removes a job from the intake once
    // it is processed. The file name is the same, so it cannot cause a difference.
    const QString copyForCli = folders.path("Serienbrief.pdf");
    ASSERT_TRUE(letters(3).save(copyForCli));
    addJob("Serienbrief.pdf", letters(3));
    // Stored after SetUp has built the wizard, so the names must be read again before the combo
    // box is checked below.
    profile::writeString(layout.velmoraIni(), "userdata", "costcentre",
                         costcentres::toStoredValue({"Einkauf", "Vertrieb Nord"}));
    profile::writeInt(layout.velmoraIni(), "userdata", "defaultcostcentre", 2);

    wizard->findAllFiles();
    wizard->show();
    child<QCheckBox>("ColorCheckBox")->setChecked(false);
    child<QCheckBox>("DuplexCheckBox")->setChecked(true);
    child<QCheckBox>("C4CheckBox")->setChecked(true);
    child<QCheckBox>("CostCentreCheckBox")->setChecked(true);
    EXPECT_EQ(child<QComboBox>("KostenstellenComboBox")->currentText(), "Vertrieb Nord") << "the default";
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(attachment)});
    drop(dropped);
    press("AutoButton");
    // Restricted to the letters of this batch, in the form the command line prints, so that both
    // sides can be compared line by line.
    const QStringList fromWizard = mailingJsonLines(*db, wizard->batchMailingIds());

    QProcess cli;
    // The arguments repeat the boxes set above, and mode 1 stands against the AutoButton. A change
    // on one side needs the same change on the other.
    cli.start(QStringLiteral(VELMORA_PROGRAM_DIR "/velmora-cli"),
              {"split", copyForCli, "--mode", "1", "--color", "0", "--duplex", "1", "--c4", "1", "--cost-centre",
               "Vertrieb Nord", "--attach", attachment});
    ASSERT_TRUE(cli.waitForFinished(120000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    QStringList fromCli = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

    // The two runs store separate mailings with different ids. Cutting up to the first ", " turns
    // "a, b, c" into "b, c", which works as long as the id is the first field.
    const auto withoutId = [](QStringList lines) {
        for (QString& line : lines) line = line.section(", ", 1);
        return lines;
    };
    ASSERT_EQ(fromWizard.size(), 3);
    EXPECT_EQ(withoutId(fromWizard), withoutId(fromCli));
    // One letter page plus the one-page attachment.
    EXPECT_TRUE(fromWizard.first().contains(R"("pages":2)")) << fromWizard.first().toStdString();
    EXPECT_TRUE(fromWizard.first().contains(R"("costcentre":"Vertrieb Nord")"));

    // The option boxes come back as they stood at the processing start.
    RecognitionWizard next({layout, "Velmora", QString()}, settings);
    // A second wizard with the same layout and settings, so the ticks can only come from what the
    // first one saved when its batch started.
    next.presetOptions();
    EXPECT_FALSE(next.findChild<QCheckBox*>("ColorCheckBox")->isChecked());
    EXPECT_TRUE(next.findChild<QCheckBox*>("DuplexCheckBox")->isChecked());
    EXPECT_TRUE(next.findChild<QCheckBox*>("C4CheckBox")->isChecked());
}

TEST_F(RecognitionWizardTest, DropsAddOnlyPdfFilesAndAProcessingEmptiesTheList) {
    addJob("Brief.pdf", letters(1));
    // The upper-case ending checks that the PDF test ignores case.
    const QString attachment = folders.path("AGB.PDF");
    ASSERT_TRUE(letters(1).save(attachment));
    wizard->findAllFiles();
    wizard->show();
    auto* section = wizard->findChild<AttachmentSection*>();
    auto* attached = child<QListWidget>("FilesToAttachListBox");
    EXPECT_FALSE(section->isExpanded());

    QMimeData dropped;
    // The .docx file is never created; its name alone is in the drop, ahead of the PDF, which must
    // still be taken.
    dropped.setUrls({QUrl::fromLocalFile(folders.path("Angebot.docx")), QUrl::fromLocalFile(attachment)});
    drop(dropped);
    ASSERT_EQ(attached->count(), 1);
    // The entry keeps the full path in its user data, apart from the text it displays.
    EXPECT_EQ(attached->item(0)->data(Qt::UserRole).toString(), attachment);
    EXPECT_TRUE(section->isExpanded());

    press("AllInOneButton");
    // Emptied after the run, so that the attachment does not go out with the next batch unnoticed.
    EXPECT_EQ(attached->count(), 0);
    EXPECT_FALSE(section->isExpanded());
    // The letter and the attached page.
    EXPECT_EQ(db->queryValue("SELECT PageCount FROM Mailings"), 2);
}

TEST_F(RecognitionWizardTest, AttachmentButtonsFollowTheSelection) {
    // These files do not exist. The section handles them as plain paths until a batch reads them.
    const QStringList files = {"/a/eins.pdf", "/a/zwei.pdf", "/a/drei.pdf"};
    auto* section = wizard->findChild<AttachmentSection*>();
    ASSERT_NE(section, nullptr);
    section->appendFiles(files);
    auto* list = child<QListWidget>("FilesToAttachListBox");
    // One digit per button in the order up, down, remove, remove all. "0111" is the first of
    // several rows selected: it cannot move up, but everything else is possible.
    const auto enabled = [&] {
        QString state;
        for (const char* name :
             {"MoveUpButton", "MoveDownButton", "RemoveSelectedButton", "RemoveAllFilesToAttachButton"})
            state += child<QPushButton>(name)->isEnabled() ? '1' : '0';
        return state;
    };
    EXPECT_EQ(enabled(), "0001");
    list->setCurrentRow(0);
    EXPECT_EQ(enabled(), "0111");
    press("MoveDownButton");
    EXPECT_EQ(section->files(), (QStringList{"/a/zwei.pdf", "/a/eins.pdf", "/a/drei.pdf"}));
    // The selection travels with the moved entry, which now stands in the middle and can go both
    // ways; one more step puts it last and blocks moving down.
    EXPECT_EQ(enabled(), "1111");
    press("MoveDownButton");
    EXPECT_EQ(enabled(), "1011");
    press("RemoveSelectedButton");  // the last entry: the new last one is selected
    EXPECT_EQ(section->files(), (QStringList{"/a/zwei.pdf", "/a/drei.pdf"}));
    EXPECT_EQ(list->currentRow(), 1);
    press("RemoveAllFilesToAttachButton");
    EXPECT_EQ(enabled(), "0000");
}

TEST_F(RecognitionWizardTest, DeleteRemovesTheSelectedJobsWithoutAsking) {
    const QString first = addJob("Eins.pdf", letters(1));
    const QString second = addJob("Zwei.pdf", letters(1));
    wizard->findAllFiles();
    wizard->show();
    press("DeleteButton");  // nothing selected: the first job
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    // One job is left, so the wizard stays open; it closes once the list is empty.
    EXPECT_TRUE(wizard->isVisible());
    press("SelectAllButton");
    press("DeleteButton");
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_FALSE(wizard->isVisible());
}

}  // namespace
