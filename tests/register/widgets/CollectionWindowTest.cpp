/*
 * Works the combine window as a user does, through buttons, tabs and menu entries found by their
 * object names, and checks the outcome in the Mailings table. Letters are added to the file first
 * and become visible to the controls with view.loadRegister, which also updates the count on the
 * save-postage button. A menu entry then opens the window with one or more groups, and applying a
 * group stores the collection, gives a notice and reloads the register. Notices and answers to
 * questions go through global hooks, which the fixture sets and resets around each test.
 */
#include "client/register/RegisterModel.h"
#include "client/register/widgets/CollectionControls.h"
#include "client/register/widgets/CombineWindow.h"
#include "client/register/widgets/RegisterView.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"

#include "register/RegisterFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {

const QString berlin = "Max Muster\nHauptstr. 1\n12345 Berlin";
const QString hamburg = "Erika Beispiel\nAm Hafen 2\n20095 Hamburg";
const QString combined = "Die Briefe wurden erfolgreich zusammengeführt.";

// The register, the save-postage button and the combine window as the main window has them.
class CollectionWindowTest : public RegisterTest {
protected:
    // The base fixture is complete at this point, so its database and settings can be used. The
    // view must be attached to them before a test calls loadRegister.
    CollectionWindowTest() {
        setUserNoticeSink([this](const QString& text) { notices << text; });
        view.attach(db, dbPath, settings);
        controls = new CollectionControls(view, db, *savePostage, {}, &mainWindow);
        window = &controls->combineWindow();
    }
    ~CollectionWindowTest() override {
        // The sink set in the constructor captures this fixture, so it must not outlive it.
        setUserNoticeSink({});
        // An answer a test queued but did not use up would otherwise be given to a question in a
        // later test.
        Question::resetAnswers();
    }

    // The minute sets the order: the tests expect the window to list letters by add time. It must
    // stay below 60, as QTime is invalid beyond that.
    qint64 addLetter(const QString& recipient, int pages, int minute) {
        NewMailing mailing = letter(recipient, pages);
        mailing.addTime = QDateTime(QDate::currentDate(), QTime(8, minute));
        return add(mailing);
    }

    // The widget must match both the type and the object name. Callers use the result at once, so
    // the failure text is what tells which name was missing.
    template <typename T>
    T* named(const char* name) {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Looked up anew on every call, because a click may reorder or remove rows. findChildren goes
    // by the order of the child objects and not by their place on the screen.
    QList<QWidget*> letterRows() { return window->findChildren<QWidget*>("ImplodeLetter"); }
    QPushButton* rowButton(int row, const char* name) { return letterRows().at(row)->findChild<QPushButton*>(name); }
    // The page counts of the shown letters, top to bottom.
    QList<int> shownPages() {
        QList<int> pages;
        for (QWidget* row : letterRows()) {
            const QString info = row->findChild<QLabel*>("LetterInfoLabel")->text();
            // Cuts the number out of the label: "Enthaltene Seiten: 3 ..." gives "3 ..." and then
            // "3". With a different label text the result is 0, so a change of wording shows up as
            // wrong page counts.
            pages << info.section("Enthaltene Seiten: ", 1).section(' ', 0, 0).toInt();
        }
        return pages;
    }
    QAction* menuEntry(QMenu* menu, const char* name) {
        for (QAction* action : menu->actions())
            if (action->objectName() == name) return action;
        // Reached only if no entry has the name; the caller then gets null.
        ADD_FAILURE() << name;
        return nullptr;
    }
    // Returns the collection and the position in it, with -1 for each that is not set. A
    // collection goes by the id of its first letter, so that letter has its own id and position 1.
    QList<qint64> collectionOf(qint64 id) {
        db.addIntegerParameter(":Id", id);
        const QueryResult row =
            db.query("SELECT IFNULL(Collection, -1), IFNULL(CollectionIndex, -1) FROM Mailings WHERE Id = :Id");
        return {row.columnInt64(0), row.columnInt64(1)};
    }

    // Must stay above savePostage: members are initialised in the order of declaration, and the
    // button takes this widget as its parent.
    QWidget mainWindow;
    QPushButton* savePostage = new QPushButton("Porto sparen", &mainWindow);
    RegisterView view;
    CollectionControls* controls;
    CombineWindow* window;
};

TEST_F(CollectionWindowTest, AutomaticModeReordersDropsPreviewsAndCombinesPerRecipient) {
    const qint64 two = addLetter(berlin, 2, 1);
    const qint64 three = addLetter(berlin, 3, 2);
    const qint64 four = addLetter(berlin, 4, 3);
    const qint64 hamburgOne = addLetter(hamburg, 1, 4);
    const qint64 hamburgTwo = addLetter(hamburg, 1, 5);
    // A recipient with a single letter is no group, so the button counts 2 and not 3.
    addLetter("Someone Else\nWeg 1\n10115 Berlin", 1, 6);
    view.loadRegister();
    EXPECT_EQ(savePostage->text(), "Porto sparen (2)");
    EXPECT_TRUE(savePostage->font().bold());
    EXPECT_EQ(savePostage->palette().color(QPalette::ButtonText), QColor(Qt::red));
    // While the window is locked (an upload) the button looks as disabled as it is.
    EXPECT_EQ(savePostage->palette().color(QPalette::Disabled, QPalette::ButtonText),
              QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));

    QAction* automatic = menuEntry(savePostage->menu(), "ImplodeMenuButtonAutomatic");
    EXPECT_EQ(automatic->text(), "Empfänger mit mehreren Briefen anzeigen (2)");
    automatic->trigger();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    auto* tabs = named<QTabBar>("ImplodeSkinTabControl");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Max Muster, Hauptstr. 1, 12345 Berlin");
    EXPECT_TRUE(named<QPushButton>("ImplodeApplyAllSkinButton")->isVisible());
    auto* apply = named<QPushButton>("ImplodeApplySkinButton");
    EXPECT_EQ(apply->text(), "3 Briefe zusammenfassen");
    EXPECT_EQ(shownPages(), (QList<int>{2, 3, 4}));
    // The first letter cannot go up and the last cannot go down.
    EXPECT_FALSE(rowButton(0, "MoveUpLayoutSpeedButton")->isEnabled());
    EXPECT_FALSE(rowButton(2, "MoveDownLayoutSpeedButton")->isEnabled());

    // Three letters of 2, 3 and 4 pages: moving the first down gives 3, 2, 4, and removing the
    // last leaves 3, 2. The removed letter only leaves the group; the file still has it as a
    // single letter.
    rowButton(0, "MoveDownLayoutSpeedButton")->click();
    EXPECT_EQ(shownPages(), (QList<int>{3, 2, 4}));
    rowButton(2, "RemoveLayoutSpeedButton")->click();
    EXPECT_EQ(shownPages(), (QList<int>{3, 2}));
    EXPECT_EQ(apply->text(), "2 Briefe zusammenfassen");

    QSignalSpy previewed(controls, &CollectionControls::letterPreviewRequested);
    QSignalSpy previewHidden(controls, &CollectionControls::previewHideRequested);
    rowButton(0, "PreviewSpeedButton")->click();
    ASSERT_EQ(previewed.size(), 1);
    // Row 0 is now the letter with 3 pages, so the preview follows the new order and not the order
    // added. The register's focus moves to the same letter.
    EXPECT_EQ(previewed[0][0].toLongLong(), three);
    EXPECT_EQ(view.focusedMailingId(), three);

    apply->click();
    EXPECT_EQ(notices, QStringList{combined});
    EXPECT_EQ(previewHidden.size(), 1) << "the previewed letter went into the collection";
    EXPECT_EQ(view.focusedMailingId(), -1);
    // The collection takes the id of the letter on top in the window, although the one with 2
    // pages was added first.
    EXPECT_EQ(collectionOf(three), (QList<qint64>{three, 1}));
    EXPECT_EQ(collectionOf(two), (QList<qint64>{three, 2}));
    EXPECT_EQ(collectionOf(four), (QList<qint64>{-1, -1}));
    // The letter left out and the new collection have the same recipient but do not count as a
    // group, so only the Hamburg letters remain.
    EXPECT_EQ(savePostage->text(), "Porto sparen (1)") << "the register was reloaded and counted again";

    ASSERT_TRUE(window->isVisible()) << "the other recipient's group is left";
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_FALSE(named<QPushButton>("ImplodeApplyAllSkinButton")->isVisible());
    EXPECT_EQ(shownPages(), (QList<int>{1, 1}));
    rowButton(0, "RemoveLayoutSpeedButton")->click();
    EXPECT_FALSE(window->isVisible()) << "a group of two without one letter is no group; none is left";
    EXPECT_EQ(collectionOf(hamburgOne), (QList<qint64>{-1, -1}));
    EXPECT_EQ(collectionOf(hamburgTwo), (QList<qint64>{-1, -1}));
}

// The preview a letter row opens is a window of its own beside the combine
// window: the combine window blocks the main window only, never the preview.
TEST_F(CollectionWindowTest, APreviewOpenedFromTheCombineWindowAcceptsAClick) {
    mainWindow.show();
    window->show();
    // Without a parent it is a top-level window with a window handle of its own, to which the
    // click below is sent.
    QWidget preview;
    auto* close = new QPushButton("Schließen", &preview);
    preview.show();
    // The click goes to the native window, which must be on the screen before it can receive one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QSignalSpy clicked(close, &QPushButton::clicked);

    // Through the window system, where a modal window's blocking acts.
    QTest::mouseClick(preview.windowHandle(), Qt::LeftButton, {}, close->geometry().center());

    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(CollectionWindowTest, CombineAllGivesOneNotice) {
    const qint64 berlinOne = addLetter(berlin, 1, 1);
    addLetter(berlin, 1, 2);
    const qint64 hamburgOne = addLetter(hamburg, 1, 3);
    addLetter(hamburg, 1, 4);
    view.loadRegister();
    controls->combineAutomatically();
    ASSERT_TRUE(window->isVisible());

    // Stores both groups in one go: four letters become two rows, and the window closes as no
    // group is left.
    named<QPushButton>("ImplodeApplyAllSkinButton")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(notices, QStringList{combined});
    EXPECT_EQ(collectionOf(berlinOne), (QList<qint64>{berlinOne, 1}));
    EXPECT_EQ(collectionOf(hamburgOne), (QList<qint64>{hamburgOne, 1}));
    EXPECT_EQ(view.model().rowCount(), 2);
    EXPECT_EQ(savePostage->text(), "Porto sparen");
    EXPECT_FALSE(savePostage->font().bold());

    notices.clear();
    // With nothing left to combine, the call gives a notice in place of opening the window. Only
    // the start of the text is compared.
    controls->combineAutomatically();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(Localisation::text("client_text_no_save_postage") + "\r\n\r\n"));
}

// The manual mode takes the checked letters as one group, whoever the recipients are: here one
// letter goes to Berlin and one to Hamburg.
TEST_F(CollectionWindowTest, ManualModeCombinesTheCheckedLettersOrKeepsARefusedGroup) {
    const qint64 large = addLetter(berlin, 6000, 1);
    const qint64 alsoLarge = addLetter(hamburg, 6001, 2);
    view.loadRegister();
    QMenu& registerMenu = view.contextMenu();
    menuEntry(&registerMenu, "ManuelImplodeMenuItem")->trigger();
    ASSERT_TRUE(window->isVisible());
    EXPECT_FALSE(named<QTabBar>("ImplodeSkinTabControl")->isVisible()) << "one group, no tabs";
    EXPECT_FALSE(named<QPushButton>("ImplodeApplyAllSkinButton")->isVisible());
    auto* warning = named<QLabel>("DuplexWarningLabel");
    EXPECT_TRUE(warning->isVisible());
    // 6000 and 6001 pages add up to 12001. The warning is there before the user applies, and the
    // button still works; the refusal comes with the click.
    EXPECT_TRUE(warning->text().contains("mit 12001 Seiten")) << warning->text().toStdString();

    auto* apply = named<QPushButton>("ImplodeApplySkinButton");
    apply->click();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("12001 Seiten")) << notices[0].toStdString();
    EXPECT_TRUE(window->isVisible()) << "the refused group stays";
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(apply->text(), "2 Briefe zusammenfassen");
    EXPECT_EQ(collectionOf(large), (QList<qint64>{-1, -1}));

    // Swaps the two letters and then removes the lower one. A single letter is no group, so the
    // window closes without storing anything.
    rowButton(1, "MoveUpLayoutSpeedButton")->click();
    rowButton(1, "RemoveLayoutSpeedButton")->click();
    EXPECT_FALSE(window->isVisible());
    notices.clear();

    const qint64 small = addLetter(hamburg, 1, 3);
    // Gives the empty case: with nothing checked the menu entry ends in a notice.
    view.markAll(false);
    menuEntry(&registerMenu, "ManuelImplodeMenuItem")->trigger();
    EXPECT_EQ(notices.size(), 1) << "nothing checked";
    EXPECT_FALSE(window->isVisible());
    set(alsoLarge, "PageCount", 2);
    set(alsoLarge, "Selected", 1);
    set(small, "Selected", 1);
    // The changes above went straight into the file, so the view has to load them before the menu
    // entry can find the checked letters. The group now has 2 + 1 pages and is accepted.
    view.loadRegister();
    notices.clear();
    menuEntry(&registerMenu, "ManuelImplodeMenuItem")->trigger();
    ASSERT_TRUE(window->isVisible());
    // The pointer from the first opening still serves, because the window is filled again and not
    // created anew.
    apply->click();
    EXPECT_EQ(notices, QStringList{combined});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(collectionOf(small), (QList<qint64>{alsoLarge, 2}));

    // Combining and separating belong to letters that are still to be sent, so the page of sent
    // letters offers neither.
    view.switchPage(RegisterPage::Sent);
    EXPECT_FALSE(savePostage->isEnabled());
    EXPECT_FALSE(menuEntry(&registerMenu, "ManuelImplodeMenuItem")->isVisible());
    EXPECT_FALSE(menuEntry(&registerMenu, "SeparateCollectionsMenuItem")->isVisible());
}

TEST_F(CollectionWindowTest, SeparationIsAskedFirst) {
    const qint64 head = addLetter(berlin, 1, 1);
    const qint64 member = addLetter(berlin, 2, 2);
    combine({head, member});
    view.loadRegister();
    ASSERT_EQ(view.model().rowCount(), 1);
    QAction* separate = menuEntry(&view.contextMenu(), "SeparateCollectionsMenuItem");

    // The answer must be queued before the trigger, as the question comes up while the trigger
    // runs.
    Question::answerNext(QMessageBox::No);
    separate->trigger();
    EXPECT_EQ(collectionOf(member), (QList<qint64>{head, 2}));
    Question::answerNext(QMessageBox::Yes);
    separate->trigger();
    // Separating clears both the collection and the position of the member, so it is listed as a
    // row of its own again.
    EXPECT_EQ(collectionOf(member), (QList<qint64>{-1, -1}));
    EXPECT_EQ(view.model().rowCount(), 2) << "the register was reloaded";
    EXPECT_EQ(Question::answeredTexts(),
              QStringList(2, "Soll die ausgewählte zusammengefasste Sendung wirklich getrennt werden?"));
    EXPECT_TRUE(notices.isEmpty());
}

// The three callbacks stand for the import assistant, the recognition and the transfer, in this
// order. If several are open, the last one in the order is named; a callback that is not set
// counts as closed.
TEST(WindowsInTheWayTest, TheLastOpenWindowIsNamed) {
    const auto open = [] { return true; };
    const auto closed = [] { return false; };
    EXPECT_TRUE(WindowsInTheWay{}.notice().isEmpty());
    EXPECT_TRUE((WindowsInTheWay{closed, closed, closed}.notice().isEmpty()));
    EXPECT_EQ((WindowsInTheWay{open, closed, {}}.notice()), Localisation::text("client_text_close_import_assistant"));
    EXPECT_EQ((WindowsInTheWay{open, open, closed}.notice()), Localisation::text("client_text_close_recognize"));
    EXPECT_EQ((WindowsInTheWay{open, open, open}.notice()), Localisation::text("client_text_close_transfer"));
}

}  // namespace
