/*
 * Measures whether the register's columns give their captions and values enough room, at window
 * widths of 1280 and 1600 pixels. Each fixture puts a register view into a plain window, stores
 * letters and shows the window; the test body then brings the rows into the view by switching the
 * page or loading. The text is not compared with a picture of the screen: two helpers ask the
 * widget style for the rectangle it would leave for a text and compare that with the width of the
 * text in the current font. The results therefore follow the style and the fonts in use.
 */
#include "client/register/RegisterColumns.h"
#include "client/register/RegisterModel.h"
#include "client/register/widgets/CancelButtonDelegate.h"
#include "client/register/widgets/RegisterGrid.h"
#include "client/register/widgets/RegisterView.h"

#include "register/RegisterFixture.h"

#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace {

constexpr int windowWidth = 1280;

// A register whose rows hold the widest values each column can show, in a
// window of 1280 pixels laid out as the main window lays out its register.
class RegisterColumnWidthTest : public RegisterTest {
protected:
    // Fills both pages with long values before the window is shown. The tests change the page, the
    // sort order or the cost centres afterwards, so the constructor need not load the rows itself.
    RegisterColumnWidthTest() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&view);
        view.attach(db, dbPath, settings);
        view.setCostCentres({"Marketing Nord-Ost", "Vertrieb"});
        view.setStationeryNames({"Ohne", "Briefbogen Vertrieb"});
        // The lambda reads the field at the time of the call, so the id assigned further down
        // counts although the check is installed first.
        view.setCancellationCheck([this](const RegisterRow& row) { return row.id == cancellable; });

        // Six address lines, so that this letter needs six recipient columns on the ready-to-send
        // page.
        NewMailing personally = letter(
            "Frau\nDr. Sabine Köhler-Brandenburg\nAbteilung Einkauf\nGroße Gartenstraße 117\n"
            "Hinterhaus, 3. Obergeschoss\n01069 Dresden");
        personally.options.certifiedMail = 3;
        personally.costCentre = "Marketing Nord-Ost";
        const qint64 wide = add(personally);
        NewMailing abroad = letter("Jean Dupont\n12 rue de la Paix\n75002 Paris\nFRANKREICH");
        abroad.options.region = 2;
        abroad.options.paymentForm = 2;
        abroad.options.certifiedMail = 1;
        const qint64 dated = add(abroad);
        set(dated, "ProcessDateTime", QDate::currentDate().addDays(20).toString("yyyy-MM-dd") + " 00:00:00.000");
        const qint64 paper = addPaper("Briefbogen Vertrieb");
        const qint64 head = add(letter());
        const qint64 member = add(letter("Max Muster\nHauptstr. 1\n12345 Berlin", 120));
        set(member, "Paper", paper);
        combine({head, member, add(letter())});

        // The loop value only tells the two rounds apart; the letters made here are new ones. The
        // first round stores a letter that is already cancelled, the second one that the
        // cancellation check lets through, so the sent page has both kinds of cell in its
        // cancellation column.
        for (const qint64 id : {wide, dated}) {
            const qint64 sent = add(letter("Erika Mustermann\nHeidestraße 17\n51147 Köln", 9));
            set(sent, "SentDateTime", "2026-12-15 16:45:38.000");
            set(sent, "Production", 99999);
            set(sent, "Postage", 99999);
            if (id == wide)
                set(sent, "CanceledDateTime", "2026-12-15 16:50:02.000");
            else
                cancellable = qint32(sent);
        }
        window.resize(windowWidth, 800);
        window.show();
    }

    // Elides as the header paints a section: the label's room less four pixels.
    bool headerElided(int column) {
        const QHeaderView& header = *view.grid().header();
        QStyleOptionHeader option;
        option.initFrom(&header);
        option.orientation = Qt::Horizontal;
        option.rect = QRect(header.sectionViewportPosition(column), 0, header.sectionSize(column), header.height());
        if (header.sortIndicatorSection() == column) option.sortIndicator = QStyleOptionHeader::SortDown;
        option.text = view.model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const QRect label = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
        return header.fontMetrics().elidedText(option.text, Qt::ElideRight, label.width() - 4) != option.text;
    }

    // Elides as an item cell paints its text: the text rectangle less the text margins.
    bool cellElided(int row, int column) {
        // The text may fill its room exactly and still counts as whole. With a focus margin of 2
        // pixels the margin is 3 on each side, so a text rectangle of 50 pixels holds a value up
        // to 44 pixels wide.
        const RegisterGrid& grid = view.grid();
        const QModelIndex index = view.model().index(row, column);
        QStyleOptionViewItem option;
        option.initFrom(grid.viewport());
        option.rect = grid.visualRect(index);
        option.text = index.data().toString();
        option.features = QStyleOptionViewItem::HasDisplay;
        // A cell with a mark gives part of its width to the picture. Without the decoration in the
        // option the style would return too wide a text rectangle, and a cut value would pass.
        if (index.data(RegisterModel::markRole).isValid()) {
            option.features |= QStyleOptionViewItem::HasDecoration;
            option.decorationSize = grid.iconSize();
        }
        const QRect text = grid.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &grid);
        const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
        return grid.fontMetrics().horizontalAdvance(option.text) > text.width() - 2 * margin;
    }

    static bool isRecipientLine(int column) {
        return column >= RegisterColumns::firstRecipientLine && column <= RegisterColumns::lastRecipientLine;
    }

    // The layout makes the view a child of this window. Members are destroyed in reverse order, so
    // the window has to be declared first: the view then goes before it and leaves its parent,
    // whereas a window destroyed first would delete a view that is not on the heap.
    QWidget window;
    RegisterView view;
    qint32 cancellable = -1;
};

// A window narrower than all columns scrolls the grid sideways: every column
// keeps the width of its caption and values, the recipient lines a readable one.
TEST_F(RegisterColumnWidthTest, NoCaptionOrValueIsElidedAt1280PixelsOnEitherPage) {
    for (const RegisterPage page : {RegisterPage::ReadyToSend, RegisterPage::Sent}) {
        SCOPED_TRACE(page == RegisterPage::Sent ? "sent page" : "ready-to-send page");
        view.switchPage(page);
        // An empty page would pass the cell checks without testing a single value.
        ASSERT_GT(view.model().rowCount(), 0);
        // A layout whose minimum width is larger widens its window, and the checks below would
        // then hold for a wider window than the one meant.
        ASSERT_EQ(window.width(), windowWidth);
        // Sorting moves the arrow to another header, so each order puts a different caption under
        // the tighter limit.
        for (const RegisterSort sort : {RegisterSort{12, false}, RegisterSort{18, true}, RegisterSort{2, false}}) {
            view.setSortState(sort);
            view.sortRegister();
            const RegisterGrid& grid = view.grid();
            for (int column = 0; column < RegisterColumns::count; ++column) {
                // A hidden column reports a width of 0, which would look like a cut caption.
                if (grid.isColumnHidden(column)) continue;
                EXPECT_FALSE(headerElided(column)) << "header of column " << column << ", sorted by " << sort.column;
                // Recipient lines may be cut, unlike the other columns, but must keep room for
                // eleven average characters: 77 pixels where the average is 7.
                if (isRecipientLine(column)) {
                    EXPECT_GE(grid.columnWidth(column), grid.fontMetrics().averageCharWidth() * 11) << column;
                    continue;
                }
                for (int row = 0; row < view.model().rowCount(); ++row)
                    EXPECT_FALSE(cellElided(row, column))
                        << "column " << column << ": "
                        << view.model().index(row, column).data().toString().toStdString();
            }
        }
    }
    // The cancellation button of the sent page fits its column.
    const int button = view.grid().fontMetrics().horizontalAdvance(CancelButtonDelegate::caption());
    // The loop above ended on the sent page. On the other page this column is hidden and its width
    // would be 0.
    EXPECT_LT(button, view.grid().columnWidth(RegisterColumns::canceled));
}

// Without cost centres the columns fit a window of 1600 pixels without
// sideways scrolling: the recipient lines share what the others leave.
TEST_F(RegisterColumnWidthTest, RecipientLinesShareTheRestOfAWideWindow) {
    // Takes away the cost centres set by the fixture. Both sent letters have three address lines,
    // so columns 2 to 4 show recipients and column 5 is hidden; the letter with six lines is
    // unsent and does not count here.
    view.setCostCentres({});
    window.resize(1600, 800);
    view.switchPage(RegisterPage::Sent);
    const RegisterGrid& grid = view.grid();
    int used = 0;
    for (int column = 0; column < RegisterColumns::count; ++column)
        if (!grid.isColumnHidden(column)) used += grid.columnWidth(column);
    EXPECT_LE(used, grid.viewport()->width());
    // Dividing the rest among the columns in whole pixels may leave a few over. Less than three
    // pixels for each possible recipient line is accepted; a larger gap means that the room was
    // not handed out.
    EXPECT_GT(used, grid.viewport()->width() - 3 * RegisterRow::recipientLineCount);
    EXPECT_EQ(grid.columnWidth(2), grid.columnWidth(3));
    EXPECT_EQ(grid.columnWidth(3), grid.columnWidth(4));
    EXPECT_TRUE(grid.isColumnHidden(5));
}

// Letters as most are, three address lines inland, without cost centres and
// stationery: at 1280 pixels the ready-to-send page shows every column
// without sideways scrolling, sorted by creation as a new register is.
class UsualRegisterTest : public RegisterTest {
protected:
    // Stores the letters without loading them; the test calls loadRegister itself.
    UsualRegisterTest() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&view);
        view.attach(db, dbPath, settings);
        view.setSortState({RegisterColumns::dateColumn, false});
        for (const char* recipient :
             {"Sabine Köhler\nRosenweg 4\n01069 Dresden", "Max Muster\nHauptstr. 1\n12345 Berlin"})
            add(letter(recipient));
        window.resize(windowWidth, 800);
        window.show();
    }
    // Declared before the view, which becomes its child, so that the view is destroyed first.
    QWidget window;
    RegisterView view;
};

// Adds up the visible columns: a sum no greater than the viewport's width means that nothing has
// to be scrolled. The three recipient columns must not pay for this by shrinking below eleven
// average characters.
TEST_F(UsualRegisterTest, FitsAWindowOf1280PixelsWithoutSidewaysScrolling) {
    view.loadRegister();
    ASSERT_EQ(view.model().rowCount(), 2);
    const RegisterGrid& grid = view.grid();
    int used = 0;
    for (int column = 0; column < RegisterColumns::count; ++column)
        if (!grid.isColumnHidden(column)) used += grid.columnWidth(column);
    EXPECT_LE(used, grid.viewport()->width());
    for (int column = RegisterColumns::firstRecipientLine; column < RegisterColumns::firstRecipientLine + 3; ++column)
        EXPECT_GE(grid.columnWidth(column), grid.fontMetrics().averageCharWidth() * 11) << column;
}

}  // namespace
