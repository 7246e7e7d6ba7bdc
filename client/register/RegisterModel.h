#pragma once

#include "client/register/HeldPage.h"
#include "client/register/RegisterColumns.h"
#include "client/register/RegisterLoad.h"
#include "client/register/RegisterPage.h"
#include "client/register/RegisterRow.h"
#include "client/register/RegisterSort.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/Database.h"

#include <QAbstractTableModel>
#include <QHash>

#include <array>
#include <optional>
#include <vector>

// The rows of the register grid and their 23 columns: texts, marks, alignment
// and headers. It works without a view, so the load, the sort and the rows
// are the same for the window, the command-line client and the benchmark.
//
// A register may list a million letters, so the model keeps of each row of the
// page only what the order, the search and the totals need (its id, mark and
// prices) and fetches the rows the view asks for from the database it was
// loaded from, which must outlive its rows. The order covers the whole page, on
// any day and for any text: while nothing changed in the file, a new search or
// day range only asks the file which rows it lets through.
class RegisterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The mark a cell of the mark, region, colour, duplex or C4 column shows,
    // under markRole; the grid draws its picture.
    enum class Mark { Off, On, Inland, Abroad };
    Q_ENUM(Mark)
    static constexpr int markRole = Qt::UserRole;

    explicit RegisterModel(QObject* parent = nullptr);

    // Load register: replaces all rows by those of the page and sorts them by
    // the sort state, in one reset of the model. When the model holds the page
    // already (holdsPage), only the rows the search lets through are asked for.
    // Throws DatabaseError, leaving the model empty.
    void load(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings);
    // Whether a load of the input would find the page as the model holds it:
    // the same page, day, prices and sort, and nothing written to the file since.
    bool holdsPage(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings);
    // The second half of a load whose whole page was read elsewhere
    // (readHeldPage, sorted by the sort state) after `readAt` was taken on
    // `database`: the page replaces all rows in one reset of the model; the
    // rows shown are fetched from `database`.
    void showPage(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                  HeldPage page, Database::ChangeMark readAt);
    // No rows, on the page.
    void clear(RegisterPage page);

    // After a command on a few mailings: reads the rows of those mailing ids
    // again and puts them where the sort state places them, removes the rows
    // that the page no longer lists (letters now inside a collection) and adds
    // those it now lists, telling views of each row moved, changed, removed or
    // added. The rows end up as a load would leave them. Throws DatabaseError,
    // leaving the rows as they were.
    void refreshMailings(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                         const QList<qint32>& ids);

    // After select all / deselect all: every row of the grid marked or
    // unmarked, sorted again when the register is sorted by the mark.
    void setAllMarks(bool marked);

    RegisterSort sortState() const { return sort; }
    void setSortState(RegisterSort state) { sort = state; }
    // Sort register: orders the rows by the sort state, reading the page's
    // keys again; views keep their current row on the same mailing. A failing
    // read leaves the order as it was.
    void sortRows();

    RegisterPage page() const { return shownInput.page; }
    // The row at a position of the grid.
    RegisterRow row(int position) const;
    // The mailing ids of the rows in grid order.
    QList<qint32> mailingIds() const;
    // The rows whose mark is set, in grid order.
    QList<RegisterRow> checkedRows() const;
    // The row of the mailing; none when the register does not show it.
    std::optional<RegisterRow> findMailing(qint32 id) const;

    // The prices of a row of the grid, for the totals.
    struct GridPrices {
        double production = 0;
        double postage = 0;
        bool counted = false;  // checked, and not a cancelled order (which costs nothing)
    };
    GridPrices pricesAt(int position) const;

    // Whether some row has a non-empty recipient line 4, 5 or 6 (the line flags).
    bool hasRecipientLine(int line) const { return linesShown[size_t(line - 4)] > 0; }

    // The row to focus after a load when `previousRow` was focused before and
    // showed mailing `previousId`: the row of that mailing while it is still
    // listed, else the row now at the same position; -1 when there is none.
    int rowToRefocus(int previousRow, qint32 previousId) const;

    // The texts a column may show whatever the rows hold (an option's values,
    // "Ohne", "schnellstmöglich"); the names, dates and prices of the rows come on top.
    QStringList fixedTexts(int column) const;

    // Looks the texts up again in the language table, which is read after the
    // main window made its register.
    void retranslate();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The texts the grid shows, looked up once: the grid asks for them at every paint.
    struct Captions {
        Captions();
        std::array<QString, 4> registeredMail;  // by Mailings.CertifiedMail
        std::array<QString, 3> paymentForm;     // by Mailings.PaymentForm
        std::array<QString, RegisterColumns::count> headers;
        QString transferredHeader;  // the date column's header on the sent page
    };

    QString displayText(const RegisterRow& row, int position, int column) const;
    QString registeredMailText(int certifiedMail) const;
    QString paymentFormText(int paymentForm) const;
    QVariant mark(const RegisterRow& row, int column) const;
    QVariant toolTip(const RegisterRow& row, int column) const;

    // The whole page replaces the held rows; the search's rows are shown.
    void holdPage(HeldPage page);
    // The shown rows: those of the page order that the search lets through.
    void collectShownRows();
    void countRecipientLines(const HeldRow& row, int change);
    // The index in heldRows of the mailing's row, or of where it belongs.
    size_t heldIndex(qint32 id) const;
    bool holdsMailing(qint32 id) const;
    // The held row at index `index`, as the view shows it: fetched when the
    // model has not got it yet.
    RegisterRow rowOfHeld(size_t index) const;
    // Fetches the rows of those ids that it has not fetched yet; a row the
    // file no longer has is shown from what the model keeps of it.
    void fetch(const QList<qint32>& wanted) const;
    RegisterRow standIn(const HeldRow& held) const;
    // Where the held row at `index` belongs in the page order without it.
    size_t sortedPagePosition(size_t index) const;
    // Places the held row at `index`, taken out of the page order, by the sort
    // state, telling views where it was shown (`shownBefore`, where the shown
    // rows still hold it; -1: not shown) and where it is now.
    void placeHeldRow(size_t index, int shownBefore);
    void dropHeldRow(size_t index);
    // After the model's own commands: a file that no other program wrote to
    // since the page was read still holds the page as the model does.
    void acceptOwnChanges();

    // The rows of the page in the order of their ids.
    std::vector<HeldRow> heldRows;
    // Indices into heldRows: every row of the page in sorted order, and the
    // rows the grid shows in grid order.
    std::vector<int> pageOrder;
    std::vector<int> order;
    // The rows the view asked for, by mailing id.
    mutable QHash<qint32, RegisterRow> fetched;

    Database* source = nullptr;
    RegisterLoadInput shownInput;
    ServiceSettingsValues shownSettings;
    RegisterSort sort;
    RegisterSort heldSort;
    // When the page was read; none when no page is held or the file may no longer hold it.
    std::optional<Database::ChangeMark> readAt;
    // How many shown rows have a recipient line 4, 5 and 6.
    std::array<int, 3> linesShown{};
    Captions captions;
};
