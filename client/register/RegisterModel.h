#pragma once

#include "client/register/RegisterColumns.h"
#include "client/register/RegisterLoad.h"
#include "client/register/RegisterPage.h"
#include "client/register/RegisterRow.h"
#include "client/register/RegisterSort.h"

#include <QAbstractTableModel>

#include <array>
#include <vector>

class Database;
class ServiceSettingsValues;

// The rows of the register grid and their 23 columns: texts, marks, alignment
// and headers. It works without a view, so the load, the sort and the rows
// are the same for the window, the command-line client and the benchmark.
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
    // the sort state, in one reset of the model. Throws DatabaseError, leaving
    // the model empty.
    void load(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings);
    // The second half of a load whose rows were read elsewhere (loadRegisterRows):
    // they replace all rows, sorted by the sort state, in one reset of the model.
    void showRows(RegisterRows rows, RegisterPage page);

    // After a command on a few mailings: reads the rows of those mailing ids
    // again and puts them where the sort state places them, removes the rows
    // that the page no longer lists (letters now inside a collection) and adds
    // those it now lists, telling views of each row moved, changed, removed or
    // added. The rows end up as a load would leave them. Throws DatabaseError,
    // leaving the rows as they were.
    void refreshMailings(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                         const QList<qint32>& ids);

    // After select all / deselect all: every row marked or unmarked, sorted
    // again when the register is sorted by the mark.
    void setAllMarks(bool marked);

    RegisterSort sortState() const { return sort; }
    void setSortState(RegisterSort state) { sort = state; }
    // Sort register: orders the rows by the sort state; views keep their
    // current row on the same mailing.
    void sortRows();

    RegisterPage page() const { return shownPage; }
    // The row at a position of the grid.
    const RegisterRow& row(int position) const { return registerRows[size_t(order[size_t(position)])]; }
    // The mailing ids of the rows in grid order.
    QList<qint32> mailingIds() const;
    // The rows whose mark is set, in grid order.
    QList<RegisterRow> checkedRows() const;
    // The row of the mailing; null when the register does not show it.
    const RegisterRow* findMailing(qint32 id) const;

    // The prices of the rows in grid order, for the totals.
    struct GridPrices {
        double production = 0;
        double postage = 0;
        bool counted = false;  // checked, and not a cancelled order (which costs nothing)
    };
    const std::vector<GridPrices>& pricesInGridOrder() const { return gridPrices; }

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
    static GridPrices pricesOf(const RegisterRow& row);
    void collectGridPrices();
    // Adds (change 1) or takes away (-1) the row's lines 4 to 6 from the line counts.
    void countRecipientLines(const RegisterRow& row, int change);
    // The row of the mailing in registerRows, which holds them in the order of their ids.
    RegisterRows::const_iterator rowOfMailing(qint32 id) const;
    // The position at which the row of registerRows[index] belongs among the
    // rows shown without it at `without` (-1: among all rows).
    int sortedPosition(size_t index, int without) const;
    void updateListedRow(size_t index, RegisterRow row);
    void dropListedRow(size_t index);
    void addListedRow(RegisterRow row);

    // The rows in the order of their mailing ids, as the query reads them;
    // sorting changes only the order in which the grid shows them.
    RegisterRows registerRows;
    std::vector<int> order;
    // The prices of the rows at the positions of `order`: the totals add them
    // up in grid order without reaching into a million rows.
    std::vector<GridPrices> gridPrices;
    RegisterPage shownPage = RegisterPage::ReadyToSend;
    RegisterSort sort;
    // How many rows have a recipient line 4, 5 and 6.
    std::array<int, 3> linesShown{};
    Captions captions;
};
