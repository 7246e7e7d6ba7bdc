/*
 * Drives the register view with mouse events on its grid and checks the result in the view's
 * model, in the stored mailings and in the signals sent out. Letters are written straight to the
 * database, so a test has to load the register or switch the page before they appear as rows.
 * Messages to the user end up in a list, and questions take answers queued beforehand, so no
 * dialog waits for a person. Menus of the option cells and of the checked mailings are created by
 * the tests that need them and are connected to the same view and database. The last test loads a
 * large file while a timer keeps running beside it.
 */
#include "client/register/RegisterColumns.h"
#include "client/register/RegisterModel.h"
#include "client/register/widgets/CheckedMailingsMenu.h"
#include "client/register/widgets/OptionCellMenus.h"
#include "client/register/widgets/RecipientPanel.h"
#include "client/register/widgets/RegisterGrid.h"
#include "client/register/widgets/RegisterSearchBar.h"
#include "client/register/widgets/RegisterView.h"
#include "client/ui/BusyIndicator.h"
#include "client/ui/Question.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/UserNotice.h"

#include "register/RegisterFixture.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The register view on a window wide enough to show every column.
class RegisterViewTest : public RegisterTest {
protected:
    // Column 17 follows the page count, so a letter's number of pages decides its row: tests
    // choose the order of their rows through addWithPages. Clicks go by screen position, which is
    // why the view is shown and given its size here.
    RegisterViewTest() {
        setUserNoticeSink([this](const QString& text) { notices << text; });
        view.attach(db, dbPath, settings);
        view.setSortState({17, false});
        view.resize(2200, 600);
        view.show();
    }
    // The sink outlives the fixture and its lambda holds this object, so it must be taken out
    // before the object goes. Answers left in the queue would otherwise reach the questions of the
    // next test.
    ~RegisterViewTest() override {
        setUserNoticeSink({});
        Question::resetAnswers();
    }

    qint64 addWithPages(int pages) { return add(letter("Max Muster\nHauptstr. 1\n12345 Berlin", pages)); }

    void focusRow(int row) { view.grid().setCurrentIndex(view.model().index(row, 2)); }
    // Gives -1 when nothing is focused, since an invalid index has row -1.
    int focusedRow() { return view.grid().currentIndex().row(); }

    // A hidden column or a missing row has an empty rectangle, and the click would land somewhere
    // else. The assertion leaves only this helper, so the test goes on after the reported failure.
    void clickCell(int row, int column) {
        const QRect cell = view.grid().visualRect(view.model().index(row, column));
        ASSERT_FALSE(cell.isEmpty()) << "column " << column;
        QTest::mouseClick(view.grid().viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Reads the mark from the database rather than from the model, so a change that was merely
    // shown and not stored is noticed.
    qint64 selected(qint64 id) {
        db.addIntegerParameter(":Id", id);
        return db.queryValue("SELECT Selected FROM Mailings WHERE Id = :Id");
    }

    RegisterView view;
};

// Four letters of one to four pages stand in rows 0 to 3 in the order of their page counts. Each
// step focuses a row, changes the stored letter behind the view's back and loads again.
TEST_F(RegisterViewTest, LoadFocusesTheSameMailingAgainOrElseTheRowAtTheSamePosition) {
    const qint64 one = addWithPages(1);
    const qint64 two = addWithPages(2);
    const qint64 three = addWithPages(3);
    const qint64 four = addWithPages(4);
    view.loadRegister();
    focusRow(1);
    ASSERT_EQ(view.focusedMailingId(), two);

    // The mailing moves to the end of the sort order: the focus goes with it.
    set(two, "PageCount", 9);
    // With nine pages the order is now one, three, four, two, so the focused letter has gone from
    // row 1 to row 3.
    view.loadRegister();
    EXPECT_EQ(view.focusedMailingId(), two);
    EXPECT_EQ(focusedRow(), 3);

    // The mailing is gone: the row now at its place is focused.
    focusRow(1);
    ASSERT_EQ(view.focusedMailingId(), three);
    set(three, "SentDateTime", "2024-01-01 10:00:00.000");
    // A letter with a sent time leaves this page. The rows are now one, four, two, and row 1
    // belongs to the letter with four pages.
    view.loadRegister();
    EXPECT_EQ(view.focusedMailingId(), four);
    EXPECT_EQ(focusedRow(), 1);

    // No row at that place any more: nothing is focused.
    focusRow(2);
    ASSERT_EQ(view.focusedMailingId(), two);
    set(two, "SentDateTime", "2024-01-01 10:00:00.000");
    // Only one and four are left in rows 0 and 1, so the old position 2 has no row.
    view.loadRegister();
    EXPECT_EQ(view.focusedMailingId(), -1);
    EXPECT_FALSE(view.grid().currentIndex().isValid());
    EXPECT_EQ(view.model().mailingIds(), (QList<qint32>{qint32(one), qint32(four)}));
}

// The third letter dates from May 2023 and falls out of the list once the search starts today. It
// serves as the control: its stored mark must stay as it is whichever way the others are changed.
TEST_F(RegisterViewTest, SelectAndDeselectAllChangeOnlyTheListedMailings) {
    const qint64 listed = addWithPages(1);
    const qint64 alsoListed = addWithPages(2);
    NewMailing old = letter();
    old.addTime = QDateTime(QDate(2023, 5, 1), QTime(8, 0));
    const qint64 outOfRange = add(old);
    // Changing the date loads the list by itself; the row count that follows relies on this.
    view.searchBar().findChild<QDateEdit*>("FullTextSearchFromDateTimePicker")->setDate(QDate::currentDate());
    ASSERT_EQ(view.model().rowCount(), 2);

    // New letters are stored with their mark set, so taking the marks away comes first and has
    // something to change.
    view.markAll(false);
    EXPECT_EQ(selected(listed), 0);
    EXPECT_EQ(selected(alsoListed), 0);
    EXPECT_EQ(selected(outOfRange), 1);
    EXPECT_FALSE(view.model().row(0).selected);

    set(outOfRange, "Selected", 0);
    // The control letter was unmarked just before; had it kept its mark, a wrongly widened
    // selection would not show here.
    view.markAll(true);
    EXPECT_EQ(selected(listed), 1);
    EXPECT_EQ(selected(alsoListed), 1);
    EXPECT_EQ(selected(outOfRange), 0);
    EXPECT_TRUE(view.model().row(1).selected);
}

// On the sent page option cells are refused with a notice, but the mark is no option: it can still
// be changed there, and the empty list of notices at the end proves it.
TEST_F(RegisterViewTest, ClickOnTheMarkColumnTogglesTheMarkOnBothPages) {
    const qint64 unsent = addWithPages(1);
    NewMailing sentLetter = letter();
    // A sent time is what puts a letter on the sent page.
    sentLetter.sentTime = QDateTime::currentDateTime();
    const qint64 sent = add(sentLetter);
    view.loadRegister();

    clickCell(0, RegisterColumns::mark);
    EXPECT_EQ(selected(unsent), 0);
    EXPECT_FALSE(view.model().row(0).selected);
    clickCell(0, RegisterColumns::mark);
    EXPECT_EQ(selected(unsent), 1);

    view.switchPage(RegisterPage::Sent);
    clickCell(0, RegisterColumns::mark);
    EXPECT_EQ(selected(sent), 0);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(RegisterViewTest, MarkCellsAreDrawnWithTheirPictures) {
    // Colours that only the pictures use: the filled box of a set mark, the
    // border of an unset one, the house of inland and the globe of abroad.
    const QRgb setMark = qRgb(0x2e, 0x6d, 0xb4), unsetMark = qRgb(0x8a, 0x8a, 0x8a);
    const QRgb house = qRgb(0x3a, 0x7d, 0x3a), globe = qRgb(0xd6, 0xe6, 0xf7);
    NewMailing mailing = letter("Jan Jansen\nDorpsstraat 1\n1234 AB Utrecht", 2);
    mailing.options.region = 2;
    mailing.options.color = 1;
    add(mailing);
    view.loadRegister();
    // The cell painted on white by the grid's delegate, as an unselected row.
    const auto drawn = [&](int column) {
        // The delegate paints into an image of our own, so neither the scroll position nor a
        // selection colour of the grid can alter the pixels. The enabled state is set because a
        // style may paint disabled items differently.
        const QModelIndex cell = view.model().index(0, column);
        QImage image(60, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled;
        view.grid().itemDelegateForIndex(cell)->paint(&painter, option, cell);
        return image;
    };
    // Exact comparison works because qRgb sets the alpha to 255 and an RGB32 image returns the
    // same alpha for its pixels.
    const auto contains = [](const QImage& image, QRgb colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour) return true;
        return false;
    };
    // The colours follow from the letter above: region 2 gives the globe, colour 1 a set mark, and
    // the untouched duplex option an unset one. The second colour in each row must be absent, so a
    // cell that drew both pictures would fail.
    const struct {
        int column;
        QRgb shown, notShown;
    } cases[] = {
        {RegisterColumns::mark, setMark, unsetMark},  // marked when stored
        {10, globe, house},
        {14, setMark, unsetMark},  // colour
        {15, unsetMark, setMark},  // one-sided
    };
    for (const auto& c : cases) {
        const QImage image = drawn(c.column);
        EXPECT_TRUE(contains(image, c.shown)) << "column " << c.column;
        EXPECT_FALSE(contains(image, c.notShown)) << "column " << c.column;
    }
}

// On the first page columns 14 and 8 pass the click on as option cells while 17 stays silent, so
// the list reads 14, 8. On the sent page 14 and 17 are both refused with the same notice, which
// makes two notices and adds nothing to the list.
TEST_F(RegisterViewTest, ClicksOnOtherCellsGoToTheOptionCommandsOrAreRefusedOnTheSentPage) {
    const qint64 id = addWithPages(3);
    NewMailing sentLetter = letter();
    sentLetter.sentTime = QDateTime::currentDateTime();
    add(sentLetter);
    QList<int> optionClicks;
    QObject::connect(&view, &RegisterView::optionCellClicked, [&](const RegisterRow& row, int column) {
        EXPECT_EQ(row.id, id);
        optionClicks << column;
    });
    view.loadRegister();

    clickCell(0, 14);
    clickCell(0, 17);
    clickCell(0, 8);
    EXPECT_EQ(optionClicks, (QList<int>{14, 8}));
    EXPECT_TRUE(notices.isEmpty());

    view.switchPage(RegisterPage::Sent);
    clickCell(0, 14);
    clickCell(0, 17);
    EXPECT_EQ(optionClicks, (QList<int>{14, 8}));
    EXPECT_EQ(notices, QStringList(2, Localisation::text("client_error_change_options")));
}

// No option menus are connected here, so a click on an option cell opens nothing and the loop can
// go on. The counter starts at 0 for each column, and exactly one request is expected from a cell
// that refreshes.
TEST_F(RegisterViewTest, ClicksOutsideTheOptionCellsAndOnTheProcessingDateRefreshThePreview) {
    addWithPages(1);
    view.loadRegister();
    int refreshes = 0;
    QObject::connect(&view, &RegisterView::previewRefreshRequested, [&] { ++refreshes; });
    const struct {
        int column;
        bool refreshes;
    } cases[] = {{RegisterColumns::mark, true},        {3, true},   {8, false},  {10, false},
                 {RegisterColumns::processDate, true}, {12, false}, {16, false}, {17, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        refreshes = 0;
        clickCell(0, c.column);
        EXPECT_EQ(refreshes, c.refreshes ? 1 : 0);
    }
}

// Resting on a recipient asks for its preview and shows the turning busy
// indicator with its text until the picture comes; leaving the recipients hides it.
TEST_F(RegisterViewTest, HoveringARecipientShowsTheBusyIndicatorUntilItsPictureComes) {
    const qint64 id = addWithPages(1);
    view.loadRegister();
    // The spy has to exist before the pointer moves, or the request could be missed.
    QSignalSpy requested(&view, &RegisterView::recipientPreviewRequested);
    const auto pointAt = [&](int column) {
        QTest::mouseMove(view.grid().viewport(), view.grid().visualRect(view.model().index(0, column)).center());
    };
    RecipientPanel& panel = view.recipientPanel();
    auto* loading = panel.findChild<QWidget*>("RecipientLoadingPanel");
    auto* indicator = panel.findChild<BusyIndicator*>();
    ASSERT_TRUE(loading && indicator);

    pointAt(RegisterColumns::firstRecipientLine);
    // The request comes after the pointer has rested for a while, so the test lets events run for
    // up to two seconds.
    ASSERT_TRUE(requested.wait(2000));
    EXPECT_EQ(requested.takeFirst().value(0).toInt(), id);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(loading->isVisible());
    EXPECT_TRUE(loading->findChild<QLabel*>()->text() == Localisation::text("client_text_preview_loading"));
    // Waits until the leading dot has changed: a visible indicator that stands still would fail.
    const int firstDot = indicator->leadingDot();
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator->leadingDot() != firstDot; }, 2000));

    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The test plays the part of the preview and hands over the picture itself. From then on the
    // image takes the place of the loading panel.
    panel.showPicture(picture);
    EXPECT_FALSE(loading->isVisible());
    EXPECT_TRUE(panel.findChild<QLabel*>("RecipientImage")->isVisible());

    // The mark column holds no recipient, so moving there must close the panel at once.
    pointAt(RegisterColumns::mark);
    EXPECT_FALSE(panel.isVisible());
}

// The search dates and their calendar speak the program's language, with four-digit years.
TEST_F(RegisterViewTest, SearchDatesAreGermanDates) {
    // The German texts are expected only after the window has been translated, so this comes
    // before the checks.
    translateWindow(&view);
    auto* from = view.searchBar().findChild<QDateEdit*>("FullTextSearchFromDateTimePicker");
    ASSERT_TRUE(from);
    EXPECT_EQ(from->text(), "01.01.2000");
    EXPECT_EQ(from->calendarWidget()->locale().monthName(1), "Januar");
}

// Both clicks change a value directly, without a menu to choose from. The first must be visible in
// the model without a load by the test; the second breaks a rule, so the stored value stays and
// the reason is told.
TEST_F(RegisterViewTest, OptionCellsFlipAtOnceAndTellTheRules) {
    const qint64 id = addWithPages(12);
    OptionCellMenus menus(
        view, db, dbPath + ".ini", {}, [] { return QDate(); }, [] { return QStringList{"Ohne"}; });
    QObject::connect(&view, &RegisterView::optionCellClicked, &menus, &OptionCellMenus::cellClicked);
    view.loadRegister();

    clickCell(0, 14);
    EXPECT_TRUE(view.model().row(0).color) << "the register was reloaded";
    clickCell(0, 16);  // twelve one-sided sheets cannot leave the C4 envelope
    db.addIntegerParameter(":Id", id);
    EXPECT_EQ(db.queryValue("SELECT C4 FROM Mailings WHERE Id = :Id"), 1);
    EXPECT_EQ(notices, QStringList{"Dieser Brief muss in einem C4-Kuvert verschickt werden, weil er gedruckt mehr "
                                   "als acht Papierbögen umfasst."});
}

// The menu of an option cell marks the letter's value now, and only that one.
TEST_F(RegisterViewTest, OptionCellMenusMarkTheCurrentValue) {
    const qint64 id = addWithPages(1);
    set(id, "CertifiedMail", 2);
    OptionCellMenus menus(
        view, db, dbPath + ".ini", {}, [] { return QDate(); },
        [] {
            return QStringList{"Ohne", "Briefkopf"};
        });
    QObject::connect(&view, &RegisterView::optionCellClicked, &menus, &OptionCellMenus::cellClicked);
    view.loadRegister();
    const struct {
        int column;
        const char* marked;
    } cases[] = {{10, "Deutschland"}, {12, "Standard"}, {13, "Druck auf Normalpapier"}, {8, "Ohne"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        QStringList marked;
        // An open menu holds up the click until it is closed. The timer is therefore set before
        // the click: it fires in the menu's own event loop, notes the checked entries and closes
        // the menu, after which the click returns.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            for (QAction* action : menu->actions())
                if (action->isChecked()) marked << action->text();
            menu->close();
        });
        clickCell(0, c.column);
        EXPECT_EQ(marked, QStringList{c.marked});
    }
}

// Both letters are marked from the start, so one command reaches both. The letter of ten pages
// becomes two-sided, while the one with a single page is corrected back to one-sided.
TEST_F(RegisterViewTest, MenuOfTheCheckedMailingsChangesThemAllWithCorrections) {
    const qint64 tenPages = addWithPages(10);
    const qint64 onePage = addWithPages(1);
    view.loadRegister();
    QPushButton button;
    CheckedMailingsMenu commands(view, db, folders.path("Velmora.ini"), button, {}, {},
                                 [] { return QStringList{"Ohne"}; }, {});
    button.menu()->popup({0, 0});  // builds the entries
    QMenu* options = button.menu()->findChild<QMenu*>("ChangeOptionMenuItem");
    ASSERT_TRUE(options);
    QAction* duplex = nullptr;
    // The entry sits in a submenu and is found by its caption. The pointer stays null if there is
    // none, which the assertion catches before it is triggered.
    for (QMenu* submenu : options->findChildren<QMenu*>())
        for (QAction* entry : submenu->actions())
            if (entry->text() == Localisation::text("client_menue_printmode_duplex")) duplex = entry;
    ASSERT_TRUE(duplex);
    // The region's submenu is captioned as the column it changes.
    QStringList titles;
    for (QMenu* submenu : options->findChildren<QMenu*>()) titles << submenu->title();
    EXPECT_TRUE(titles.contains(view.model().headerData(10, Qt::Horizontal, Qt::DisplayRole).toString()))
        << titles.join(", ").toStdString();

    duplex->trigger();
    const auto stored = [&](qint64 id) {
        db.addIntegerParameter(":Id", id);
        return db.queryValue("SELECT Duplex FROM Mailings WHERE Id = :Id");
    };
    EXPECT_EQ(stored(tenPages), 1);
    EXPECT_EQ(stored(onePage), 0) << "one page never becomes two-sided";
    button.menu()->hide();
}

// Letters one and two are marked, the third is not, so the question speaks of two letters. The
// counter shows that the callback runs after a real deletion and not after an abort.
TEST_F(RegisterViewTest, DeletionAsksFirstAndKeepsTheMailingsOnAbort) {
    addWithPages(1);
    addWithPages(2);
    const qint64 three = addWithPages(3);
    set(three, "Selected", 0);
    view.loadRegister();
    QPushButton button;
    int deletions = 0;
    CheckedMailingsMenu commands(
        view, db, folders.path("Velmora.ini"), button, {}, {}, [] { return QStringList{"Ohne"}; },
        [&] { ++deletions; });
    button.menu()->popup({0, 0});  // builds the entries
    QAction* deleteChecked = nullptr;
    for (QAction* entry : button.menu()->actions())
        if (entry->text() == Localisation::text("client_menue_delete")) deleteChecked = entry;
    button.menu()->hide();
    ASSERT_TRUE(deleteChecked);
    const QString twoChecked = Localisation::format("client_text_delete_letters", {"2"});

    // The answer must be queued before the command runs, because the question is asked inside the
    // trigger.
    Question::answerNext(QMessageBox::Abort);
    deleteChecked->trigger();
    EXPECT_EQ(view.model().rowCount(), 3);
    Question::answerNext(QMessageBox::Yes);
    deleteChecked->trigger();
    EXPECT_EQ(view.model().mailingIds(), QList<qint32>{qint32(three)});
    EXPECT_EQ(deletions, 1);

    // The remaining letter is unmarked: this command goes by the focus, not by the marks, and asks
    // with the wording for one letter.
    focusRow(0);
    Question::answerNext(QMessageBox::Yes);
    commands.deleteFocused();
    EXPECT_EQ(view.model().rowCount(), 0);
    EXPECT_EQ(deletions, 2);
    // The text of a question is recorded whatever the answer, so the aborted deletion appears here
    // too and the first text stands twice.
    EXPECT_EQ(Question::answeredTexts(),
              (QStringList{twoChecked, twoChecked, Localisation::text("client_text_delete_letter")}));
    EXPECT_EQ(db.queryValue("SELECT count(*) FROM Mailings"), 0);
    EXPECT_TRUE(notices.isEmpty());
}

// The view itself only asks and then sends a request; the signal is therefore what tells a No from
// a Yes. Both clicks ask the question, but only the second one is passed on.
TEST_F(RegisterViewTest, CancellationOfASentOrderIsAskedFirst) {
    NewMailing sentLetter = letter();
    sentLetter.sentTime = QDateTime::currentDateTime();
    add(sentLetter);
    // Allows cancellation for all rows, so the outcome depends on the answer alone.
    view.setCancellationCheck([](const RegisterRow&) { return true; });
    view.switchPage(RegisterPage::Sent);
    QSignalSpy requested(&view, &RegisterView::cancellationRequested);

    Question::answerNext(QMessageBox::No);
    clickCell(0, RegisterColumns::canceled);
    EXPECT_EQ(requested.size(), 0);
    Question::answerNext(QMessageBox::Yes);
    clickCell(0, RegisterColumns::canceled);
    EXPECT_EQ(requested.size(), 1);
    EXPECT_EQ(Question::answeredTexts(), QStringList(2, "Soll versucht werden diesen Auftrag zu löschen?"));
}

// The cancellation column is hidden while unsent letters are listed. The date column stays but
// changes its caption with the page, as does the label of the search date. The sent letter was
// never cancelled, hence the text in its cell.
TEST_F(RegisterViewTest, PageSwitchShowsTheTransferDateAndTheCancellationColumn) {
    addWithPages(1);
    NewMailing sentLetter = letter();
    sentLetter.sentTime = QDateTime::currentDateTime();
    const qint64 sent = add(sentLetter);
    view.loadRegister();
    QHeaderView* header = view.grid().header();
    EXPECT_TRUE(header->isSectionHidden(RegisterColumns::canceled));

    view.switchPage(RegisterPage::Sent);

    EXPECT_EQ(view.model().mailingIds(), QList<qint32>{qint32(sent)});
    EXPECT_EQ(view.model().headerData(RegisterColumns::dateColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Übertragen");
    EXPECT_FALSE(header->isSectionHidden(RegisterColumns::canceled));
    EXPECT_EQ(view.model().data(view.model().index(0, RegisterColumns::canceled), Qt::DisplayRole).toString(),
              "nicht gelöscht");
    EXPECT_EQ(view.searchBar().findChild<QLabel*>("FromLabel")->text(), "Übertragen ab:");
}

// Recipient lines begin in column 2: three lines fill columns 2 to 4, five lines fill 2 to 6. One
// long recipient widens the set for the whole list, and the shown columns share their room
// equally.
TEST_F(RegisterViewTest, RecipientLineColumnsShowAsManyLinesAsTheLongestRecipient) {
    add(letter("Max Muster\nHauptstr. 1\n12345 Berlin"));
    view.loadRegister();
    QHeaderView* header = view.grid().header();
    EXPECT_FALSE(header->isSectionHidden(4));
    EXPECT_TRUE(header->isSectionHidden(5));

    add(letter("Firma\nAbteilung\nMax Muster\nHauptstr. 1\n12345 Berlin"));
    view.loadRegister();
    EXPECT_FALSE(header->isSectionHidden(6));
    EXPECT_TRUE(header->isSectionHidden(7));
    EXPECT_EQ(header->sectionSize(2), header->sectionSize(6));
}

// A main.db above 100,000,000 bytes is read beside the event loop: the window
// keeps serving its events, takes no input meanwhile, and shows what a load
// on the main connection shows; a load asked for meanwhile follows.
TEST_F(RegisterViewTest, ALargeFileIsReadWhileTheEventLoopGoesOn) {
    // Thirty letters with page counts from 1 to 5 give six of each. Sorting by pages thus leaves
    // many ties, and the comparison at the end also checks that both ways of loading put them in
    // the same order.
    for (int i = 0; i < 30; ++i) addWithPages(1 + i % 5);
    // Letter bytes that make the file large; the register never reads them.
    db.execute("UPDATE Content SET Data = zeroblob(4000000)");
    // At 4,000,000 bytes a row, 25 rows of content already come to 100,000,000. If the file stayed
    // below that, the test would not reach the case it is meant for.
    ASSERT_GT(QFileInfo(dbPath).size(), 100'000'000);

    int ticks = 0;
    bool enabledMeanwhile = false;
    QTimer timer;
    // An interval of 0 fires whenever the event loop has nothing else to do, so ticks can be
    // counted only if the load lets the loop run.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        enabledMeanwhile = enabledMeanwhile || view.isEnabled();
        // A load asked for by a timer while the rows are read.
        if (ticks == 1) view.loadRegister();
    });
    // Totals are requested once for each finished load, so two signals stand for the load called
    // below and the one asked for by the first tick.
    QSignalSpy totals(&view, &RegisterView::totalsRequested);
    timer.start();
    // The call returns when the rows are in the view, although events were served in the meantime.
    // Stopping the timer right after it keeps later ticks out of the count.
    ASSERT_TRUE(view.loadRegister());
    timer.stop();

    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(view.isEnabled());
    EXPECT_EQ(totals.count(), 2) << "the load asked for meanwhile followed";
    // A second model reads the same page, search and sort order over the main connection and
    // serves as the yardstick. The sort order has to be set before loading for the ids to come in
    // a comparable sequence.
    RegisterModel loaded;
    loaded.setSortState(view.sortState());
    loaded.load(db, {RegisterPage::ReadyToSend, view.searchBar().search()}, settings);
    ASSERT_EQ(view.model().rowCount(), 30);
    EXPECT_EQ(view.model().mailingIds(), loaded.mailingIds());
    for (int row = 0; row < loaded.rowCount(); ++row)
        EXPECT_EQ(view.model().index(row, 20).data(), loaded.index(row, 20).data());
}

}  // namespace
