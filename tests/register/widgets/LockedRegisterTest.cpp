// The register's windows while another program (velmora-cli, a second client)
// holds main.db past the busy time-out: every change is refused with one
// notice, the stored mailings stay as they were, the window goes on, and the
// same change succeeds once the file is free.
#include "client/register/RegisterModel.h"
#include "client/register/StoreFailure.h"
#include "client/register/widgets/CheckedMailingsMenu.h"
#include "client/register/widgets/CollectionControls.h"
#include "client/register/widgets/CombineWindow.h"
#include "client/register/widgets/OptionCellMenus.h"
#include "client/register/widgets/RegisterGrid.h"
#include "client/register/widgets/RegisterView.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"

#include "register/RegisterFixture.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

const QString berlin = "Max Muster\nHauptstr. 1\n12345 Berlin";

// The register view with the option cells, the menu of the checked mailings
// and the collections, as the main window puts them together.
class LockedRegisterTest : public RegisterTest {
protected:
    LockedRegisterTest() {
        setUserNoticeSink([this](const QString& text) { notices << text; });
        // The standard time-out would keep each refused change waiting for minutes.
        db.setBusyTimeout(50);
        view.attach(db, dbPath, settings);
        view.resize(2200, 600);
        view.show();
        QObject::connect(&view, &RegisterView::optionCellClicked, &cellMenus, &OptionCellMenus::cellClicked);
    }
    ~LockedRegisterTest() override {
        setUserNoticeSink({});
        Question::resetAnswers();
    }

    void clickCell(int row, int column) {
        const QRect cell = view.grid().visualRect(view.model().index(row, column));
        ASSERT_FALSE(cell.isEmpty()) << "column " << column;
        QTest::mouseClick(view.grid().viewport(), Qt::LeftButton, {}, cell.center());
    }

    // An entry of the menu of the checked mailings, by its caption.
    QAction* checkedMenuEntry(const QString& caption) {
        checkedButton.menu()->popup({0, 0});  // builds the entries
        checkedButton.menu()->hide();
        for (QAction* entry : checkedButton.menu()->findChildren<QAction*>())
            if (entry->text() == caption) return entry;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }

    // What the file holds of every mailing: one line each.
    QStringList storedMailings() {
        QStringList rows;
        for (QueryResult row = db.query("SELECT Id, Color, Duplex, Selected, IFNULL(Collection, 0) FROM Mailings "
                                        "ORDER BY Id");
             !row.eof(); row.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(row.columnInt64(0))
                        .arg(row.columnInt64(1))
                        .arg(row.columnInt64(2))
                        .arg(row.columnInt64(3))
                        .arg(row.columnInt64(4));
        return rows;
    }

    QWidget mainWindow;
    QPushButton* savePostage = new QPushButton("Porto sparen", &mainWindow);
    QPushButton checkedButton;
    RegisterView view;
    static QStringList noStationery() { return {"Ohne"}; }
    const QString velmoraIni = folders.path("Velmora.ini");
    OptionCellMenus cellMenus{view, db, velmoraIni, {}, [] { return QDate(); }, noStationery};
    CheckedMailingsMenu checkedMenu{view, db, velmoraIni, checkedButton, {}, {}, noStationery, {}};
    CollectionControls* collections = new CollectionControls(view, db, *savePostage, {}, &mainWindow);
};

TEST_F(LockedRegisterTest, AChangeMainDbRefusesIsToldAndSucceedsOnceTheFileIsFree) {
    const struct {
        const char* name;
        bool collection;  // the two letters are one collection before the change
        std::function<void()> change;
    } cases[] = {
        {"option cell", false, [&] { clickCell(0, 14); }},  // colour
        {"option of the checked mailings", false,
         [&] { checkedMenuEntry(Localisation::text("client_menue_printmode_duplex"))->trigger(); }},
        {"deselect all", false, [&] { view.markAll(false); }},
        {"deletion", false,
         [&] {
             Question::answerNext(QMessageBox::Yes);
             checkedMenuEntry(Localisation::text("client_menue_delete"))->trigger();
         }},
        {"combination", false,
         [&] {
             CombineWindow& window = collections->combineWindow();
             if (!window.isVisible()) collections->combineChecked();
             window.findChild<QPushButton*>("ImplodeApplySkinButton")->click();
         }},
        {"separation", true,
         [&] {
             Question::answerNext(QMessageBox::Yes);
             collections->separateChecked();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM Mailings");
        const qint64 first = add(letter(berlin, 1));
        const qint64 second = add(letter(berlin, 2));
        if (c.collection) combine({first, second});
        view.loadRegister();
        const QStringList before = storedMailings();
        const QList<qint32> listed = view.model().mailingIds();
        notices.clear();

        {
            Database otherProgram(dbPath);
            otherProgram.begin({}, "EXCLUSIVE");
            c.change();
            EXPECT_EQ(notices, QStringList{unsavedChangeMessage()});
            EXPECT_EQ(storedMailings(), before);
            EXPECT_EQ(view.model().mailingIds(), listed) << "the register lists the mailings as stored";
            otherProgram.rollback();
        }

        notices.clear();
        c.change();
        EXPECT_FALSE(notices.contains(unsavedChangeMessage()));
        EXPECT_NE(storedMailings(), before);
    }
}

}  // namespace
