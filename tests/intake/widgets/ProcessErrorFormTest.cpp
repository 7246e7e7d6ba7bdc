/*
 * Tests the window that lists failed jobs, with a row for each entry and a block of picture and
 * recognised text for entries that have a picture, as well as the download of the country lists
 * offered there. The fixture runs a local HTTP server for the downloads and records notices,
 * progress texts and opened paths in lists, so nothing is really opened. The form is built on the
 * first call of form(), so a test can change the provider addresses before that. Files meant for
 * later deletion are checked by running the deletion and looking whether they are gone.
 */
#include "client/intake/widgets/ProcessErrorForm.h"

#include "TestFolders.h"
#include "WidgetTestApplication.h"
#include "client/base/Localisation.h"
#include "client/ui/UserNotice.h"
#include "platform/DeleteAtNextStart.h"
#include "service/CancellingTransferRunner.h"
#include "service/LoopbackHttpServer.h"
#include "service/ScopedEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// A default QSize is -1 x -1 and so not valid, which leaves the picture null: such an entry gets a
// row in the list but no detail block.
ProcessingError errorEntry(const QString& name, QSize pictureSize = QSize()) {
    QImage picture;
    if (pictureSize.isValid()) {
        picture = QImage(pictureSize, QImage::Format_RGB32);
        picture.fill(Qt::white);
    }
    return {"PDF-Druck", name, "Keine Adresse gefunden", "Erika Mustermann\nHauptstraße 5\n", picture};
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // The marker keeps a missing file apart from an empty one, which would give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ProcessErrorFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv"));
        Localisation::setLanguage("de");
    }

    void SetUp() override {
        // The sink is global and captures this fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        setUserNoticeSink([this](const QString& text) { notices << text; });
        server.routes().Get("/Auslandszonen.pdf", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("PDF countries", "application/pdf");
        });
        server.routes().Get("/Auslandszonen.xls", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("Excel countries", "application/vnd.ms-excel");
        });
        // A service that holds its answer back until the test ends.
        server.routes().Get("/stalled.pdf", [this](const httplib::Request&, httplib::Response& response) {
            // Waits at most 300 x 100 ms = 30 s, and checks the flag before each step so that the
            // end of the test cuts it short.
            for (int tenths = 0; tenths < 300 && !testEnded; ++tenths)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            response.set_content("PDF countries", "application/pdf");
        });
        // Started once the routes are in place, so no request can arrive before its handler
        // exists.
        ASSERT_TRUE(server.start());
        provider.validCountriesListPdfUrl = server.url("/Auslandszonen.pdf");
        provider.validCountriesListXlsUrl = server.url("/Auslandszonen.xls");
        layout.tempFolder = folders.path("temp/");
        layout.appDataFolder = folders.path("appdata/");
        ASSERT_TRUE(QDir().mkpath(layout.tempFolder));
        ASSERT_TRUE(QDir().mkpath(layout.appDataFolder));
    }

    void TearDown() override {
        // Set before the members are destroyed: a handler still waiting for /stalled.pdf then
        // returns within about a tenth of a second instead of using up its 30 seconds.
        testEnded = true;
        setUserNoticeSink({});
    }

    CountryListDownload countryLists() {
        // The first callback collects progress texts and the second is left empty. The last one
        // receives the path to open and only notes it down.
        return CountryListDownload(http, provider, layout, {[this](const QString& text) { progressTexts << text; }, {}},
                                   [this](const QString& path) { opened << path; });
    }

    ProcessErrorForm& form() {
        // Built on first use, after SetUp has filled in the addresses and folders, and after any
        // change a test makes to them before its first call.
        if (!window) window = std::make_unique<ProcessErrorForm>(countryLists());
        return *window;
    }

    template <typename Control>
    Control* control(const char* name) {
        auto* found = form().findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTreeWidget* list() { return control<QTreeWidget>("ProcessErrorListView"); }
    QScrollArea* scrollBox() { return control<QScrollArea>("ErrorScrollBox"); }

    QList<QWidget*> detailBlocks() {
        // Direct children only, so that the picture and text widgets inside a block are not
        // counted as blocks.
        return scrollBox()->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    }

    bool detailAreaOpen() {
        // False as soon as one of the three is hidden. isVisible also needs the window itself to
        // be shown, so the area counts as closed whenever the form is hidden.
        return control<QLabel>("ErrorLabel")->isVisible() && scrollBox()->isVisible() &&
               control<QScrollBar>("ErrorImageScrollBar")->isVisible();
    }

    bool extraButtonsShown() {
        return control<QPushButton>("WhereAdressButton")->isVisible() &&
               control<QPushButton>("AdressValidButton")->isVisible() &&
               control<QPushButton>("DownloadValidCountriesButton")->isVisible();
    }

    // Clears through the button's click, so its connection is covered as well.
    void clearList() { control<QPushButton>("bsSkinButton1")->click(); }

    // Declared ahead of the server and the HTTP client, so it is in place before they are built
    // and outlasts them.
    WithoutProxy withoutProxy;
    TestFolders folders;
    // Written by the test and read by the server's handler on another thread, hence atomic.
    // Declared before the server, it is still there while the server shuts down.
    std::atomic<bool> testEnded = false;
    LoopbackHttpServer server;
    HttpClient http;
    ProviderConfig provider;
    FolderLayout layout;
    QStringList notices;
    QStringList progressTexts;
    QStringList opened;
    // Declared last and so destroyed first, while the client, the settings and the lists its
    // callbacks write to still exist.
    std::unique_ptr<ProcessErrorForm> window;
};

TEST_F(ProcessErrorFormTest, StartsHiddenWithTheTranslatedControls) {
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(form().windowTitle(), "Fehler bei der Verarbeitung");
    EXPECT_TRUE(form().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form().size(), QSize(992, 261));
    EXPECT_EQ(control<QLabel>("Label1")->text(), Localisation::text("client_error_noimport"));
    EXPECT_EQ(list()->headerItem()->text(2), "Ursache");
    EXPECT_EQ(list()->columnWidth(0), 100);
    EXPECT_EQ(list()->columnWidth(1), 300);
    // Three menu entries: the first two open a list, as PDF and as Excel file, and the test for
    // their downloads reaches them by these positions.
    const QList<QAction*> items = control<QPushButton>("DownloadValidCountriesButton")->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Als PDF-Datei öffnen");
    EXPECT_EQ(items[1]->text(), "Als Excel-Datei öffnen");
}

TEST_F(ProcessErrorFormTest, ThreeFailingJobsGiveThreeRowsAndABlockPerPicture) {
    form().addEntry(errorEntry("Rechnung 1", QSize(300, 120)));
    form().addEntry(errorEntry("Rechnung 2"));
    form().addEntry(errorEntry("Rechnung 3", QSize(200, 80)));

    EXPECT_TRUE(form().isVisible());
    ASSERT_EQ(list()->topLevelItemCount(), 3);
    EXPECT_EQ(list()->topLevelItem(1)->text(0), "PDF-Druck");
    EXPECT_EQ(list()->topLevelItem(1)->text(1), "Rechnung 2");
    EXPECT_EQ(list()->topLevelItem(1)->text(2), "Keine Adresse gefunden");
    EXPECT_TRUE(detailAreaOpen());
    EXPECT_EQ(form().height(), 261 + 224) << "the window grows once, not per picture";

    const QList<QWidget*> blocks = detailBlocks();
    // Three rows but two blocks: Rechnung 2 has no picture and leaves no gap between the others.
    ASSERT_EQ(blocks.size(), 2);
    const auto* firstPicture = blocks[0]->findChild<QLabel*>("ReadoutPicture");
    EXPECT_EQ(blocks[0]->y(), 0);
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first free row and 20
    // is the gap. A picture at y = p with height 120 ends at p + 119, and the next block starts at
    // p + 140. The picture's position is relative to its block, which works here because the first
    // block lies at 0.
    EXPECT_EQ(blocks[1]->y(), firstPicture->geometry().bottom() + 1 + 20);

    const auto* secondPicture = blocks[1]->findChild<QLabel*>("ReadoutPicture");
    const auto* secondText = blocks[1]->findChild<QPlainTextEdit*>("ReadoutText");
    EXPECT_EQ(secondPicture->geometry(), QRect(6, secondPicture->y(), 200, 80));
    EXPECT_GT(secondPicture->y(), 6) << "below its heading";
    // The text stands to the right of its picture with the same size: margin 6, picture width 200
    // and gap 6 put it at x = 212.
    EXPECT_EQ(secondText->geometry(), QRect(6 + 200 + 6, secondPicture->y(), 200, 80));
    EXPECT_EQ(secondText->toPlainText(), "Erika Mustermann\nHauptstraße 5\n");
    EXPECT_GT(control<QScrollBar>("ErrorImageScrollBar")->maximum(), 0);
}

TEST_F(ProcessErrorFormTest, ClearHidesAndTheNextErrorStartsAfresh) {
    form().addEntry(errorEntry("Rechnung 1", QSize(300, 120)));
    form().addEntry(errorEntry("Rechnung 2", QSize(300, 120)));

    clearList();

    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_FALSE(detailAreaOpen());
    EXPECT_EQ(form().height(), 261);

    // No picture this time, so the window opens at its small height. As the form is visible, the
    // checks below show that the detail area itself was closed and not merely hidden along with
    // its window.
    form().addEntry(errorEntry("Rechnung 3"));
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_FALSE(detailAreaOpen());
    EXPECT_FALSE(extraButtonsShown());
    EXPECT_EQ(form().height(), 261);

    form().addEntry(errorEntry("Rechnung 4", QSize(300, 120)));
    EXPECT_TRUE(detailAreaOpen());
    EXPECT_EQ(form().height(), 261 + 224);
    ASSERT_EQ(detailBlocks().size(), 1);
    // Placement starts again at the top; a position kept from the two cleared blocks would put
    // this one further down.
    EXPECT_EQ(detailBlocks()[0]->y(), 0);
}

TEST_F(ProcessErrorFormTest, EntryWithoutJobLabelShowsNothing) {
    ProcessingError missingJob = errorEntry("verschwunden.pdf", QSize(300, 120));
    // The picture stays in the entry, so this shows that an empty jobLabel drops the whole entry:
    // no row, no block and no window.
    missingJob.jobLabel.clear();

    form().addEntry(missingJob);

    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(detailBlocks().isEmpty());
}

TEST_F(ProcessErrorFormTest, ExplanationButtonsComeWithTheFirstPictureAndShowTheirTexts) {
    form().addEntry(errorEntry("Rechnung 1"));
    EXPECT_FALSE(extraButtonsShown());
    form().addEntry(errorEntry("Rechnung 2", QSize(300, 120)));
    EXPECT_TRUE(extraButtonsShown());

    const struct {
        const char* button;
        QStringList keys;
    } cases[] = {
        {"WhereAdressButton",
         {"client_text_area_info_1", "client_text_area_info_2", "client_text_area_info_3", "client_text_area_info_4",
          "client_text_area_info_5", "client_text_area_info_6"}},
        {"AdressValidButton",
         {"client_text_valid_address_1", "client_text_valid_address_2", "client_text_valid_address_3",
          "client_text_valid_address_4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Emptied for each case, so the comparison below also proves that a click gives exactly
        // one notice, with all lines joined in it.
        notices.clear();
        control<QPushButton>(c.button)->click();
        QStringList lines;
        for (const QString& key : c.keys) lines << Localisation::text(key);
        EXPECT_EQ(notices, QStringList{lines.join('\n')});
    }
}

TEST_F(ProcessErrorFormTest, ScrollBoxTakesFocusOnEnterAndScrollsByTheWheelAmount) {
    // Three pictures of 200 and two gaps of 20 need at least 640 rows, while the whole window is
    // 261 + 224 = 485 high. At least 155 rows are left to scroll, so the 120 expected below is not
    // cut off by the end of the bar.
    for (int entry = 0; entry < 3; ++entry) form().addEntry(errorEntry("Rechnung", QSize(300, 200)));

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(scrollBox(), &enter);
    // focusWidget() names the child that last took the focus within the form, so the check does
    // not need the window to be active.
    EXPECT_EQ(form().focusWidget(), scrollBox());

    // An angle delta of -120 is one notch towards the user. The bar must move by the same amount
    // with the sign turned, from 0 to 120.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(scrollBox()->viewport(), &wheel);
    EXPECT_EQ(control<QScrollBar>("ErrorImageScrollBar")->value(), 120);
}

TEST_F(ProcessErrorFormTest, CountryListItemsFetchIntoTheTemporaryFolderAndOpen) {
    const struct {
        int item;
        QString fileName;
        QByteArray content;
    } cases[] = {
        {0, "Auslandszonen.pdf", "PDF countries"},
        {1, "Auslandszonen.xls", "Excel countries"},
    };
    form().addEntry(errorEntry("Rechnung 1", QSize(300, 120)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        opened.clear();
        progressTexts.clear();

        // Triggers the action without opening the menu. The checks follow at once, so the download
        // has to be complete when trigger() returns.
        control<QPushButton>("DownloadValidCountriesButton")->menu()->actions()[c.item]->trigger();

        const QString target = layout.tempFolder + c.fileName;
        EXPECT_EQ(readFile(target), c.content);
        EXPECT_EQ(opened, QStringList{target});
        EXPECT_EQ(progressTexts, QStringList{Localisation::text("client_text_countrylist_progress")});
        // Runs the deletion due at the next start. The target can vanish here only if the download
        // registered it, and the next case begins without it.
        platform::deletePendingFiles(layout.appDataFolder);
        EXPECT_FALSE(QFile::exists(target)) << "registered for deletion at the next start";
    }
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ProcessErrorFormTest, FailingDownloadTellsTheUserAndOpensNothing) {
    // No route exists for this path, so the server answers with an error. It is set before the
    // first form() call, which builds the download object.
    provider.validCountriesListPdfUrl = server.url("/missing.pdf");
    form().addEntry(errorEntry("Rechnung 1", QSize(300, 120)));

    control<QPushButton>("DownloadValidCountriesButton")->menu()->actions()[0]->trigger();

    EXPECT_EQ(notices, QStringList{Localisation::text("client_error_download_countries")});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(layout.tempFolder).isEmpty());
    EXPECT_TRUE(QDir(layout.appDataFolder).isEmpty()) << "nothing registered for deletion";
}

// The user cancels a download the service holds back: it failed, and nothing
// is opened, left or registered.
TEST_F(ProcessErrorFormTest, CancelledDownloadLeavesNothing) {
    provider.validCountriesListPdfUrl = server.url("/stalled.pdf");
    CancellingTransferRunner user;
    // Needs its own download object, as the runner that cancels goes in as the third callback.
    // With the progress callback left empty, the progress text is expected from the runner
    // instead.
    CountryListDownload lists(http, provider, layout, {{}, {}, user.runner()},
                              [this](const QString& path) { opened << path; });

    EXPECT_FALSE(lists.openPdf());

    EXPECT_EQ(user.texts, QStringList{Localisation::text("client_text_countrylist_progress")});
    EXPECT_TRUE(opened.isEmpty());
    // Hidden entries are included, so a partial download under a hidden name would be found too.
    EXPECT_TRUE(QDir(layout.tempFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(layout.appDataFolder).isEmpty()) << "nothing registered for deletion";
}

TEST_F(ProcessErrorFormTest, SavedExcelListIsOpenedAndKept) {
    const QString chosen = folders.path("Länderliste.xls");

    // The path is handed over directly, without a file dialog. The user chose this place, so
    // unlike the copies in the temporary folder the file must survive the deletion run below.
    countryLists().saveExcelAndOpen(chosen);

    EXPECT_EQ(readFile(chosen), "Excel countries");
    EXPECT_EQ(opened, QStringList{chosen});
    platform::deletePendingFiles(layout.appDataFolder);
    EXPECT_TRUE(QFile::exists(chosen));
}

}  // namespace
