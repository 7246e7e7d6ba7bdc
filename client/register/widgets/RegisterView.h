#pragma once

#include "client/register/HeldPage.h"
#include "client/register/RegisterLoad.h"
#include "client/register/RegisterPage.h"
#include "client/register/RegisterRow.h"
#include "client/register/RegisterSort.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class Database;
class QMenu;
class QModelIndex;
class QPushButton;
class RecipientPanel;
class RegisterGrid;
class RegisterModel;
class RegisterSearchBar;
class ServiceSettingsValues;

// The register of the main window: the grid over the register model, the
// search controls, select all / deselect all and the recipient preview on
// hover. One view serves both ribbon pages. The operations of the other
// parts of the register are reached through the signals below.
class RegisterView : public QWidget {
    Q_OBJECT
public:
    explicit RegisterView(QWidget* parent = nullptr);

    // The main connection, its file and the service settings that every load
    // uses; before this, loads do nothing.
    void attach(Database& database, const QString& databaseFile, const ServiceSettingsValues& settings);
    // Shown while a load reads a database file above 100,000,000 bytes.
    void setLargeFileNotice(std::function<void(const QString&)> show, std::function<void()> hide);
    // Tells whether a sent mailing can still be cancelled; without it none can.
    void setCancellationCheck(std::function<bool(const RegisterRow&)> canBeCancelled);
    // The cost-centre column shows while cost centres are defined; it is as
    // wide as the longest of them.
    void setCostCentres(const QStringList& definedNames);
    // The stationery names the stationery column can show.
    void setStationeryNames(const QStringList& names);

    // Load register: false when the database failed (written to the error
    // log); the grid is empty then. The rows of a file above 100,000,000
    // bytes are read on a worker thread while the event loop goes on, the
    // window disabled.
    bool loadRegister();
    // After a command on a few mailings: their rows are read again in place
    // (RegisterModel::refreshMailings) and the totals follow; with
    // `collectionsChanged` the collection notice too. Falls back to a load
    // when the rows cannot be read.
    bool refreshMailings(const QList<qint32>& ids, bool collectionsChanged = false);
    void sortRegister();
    // Page switch: the focused row is cleared and the page loaded.
    void switchPage(RegisterPage page);
    // Select all / deselect all: the marks of the rows follow without a load.
    void markAll(bool marked);

    RegisterSort sortState() const;
    void setSortState(RegisterSort sort);
    RegisterPage page() const { return shownPage; }
    qint32 focusedMailingId() const { return focusedId; }
    qint32 hoveredMailingId() const { return hoveredId; }
    // Makes the mailing the focused one, its row the current row when it is listed.
    void focusMailing(qint32 id);
    // No row is focused (focused mailing id -1).
    void clearFocusedMailing();
    // Hides the recipient preview (hovered mailing id -1).
    void resetHoveredMailing();
    // Sizes the columns of fixed content to their captions and values and
    // lets the recipient lines share the rest of the width (at load and resize).
    void recomputeColumnWidths();

    RegisterModel& model() { return *registerModel; }
    RegisterGrid& grid() { return *gridView; }
    RegisterSearchBar& searchBar() { return *searchControls; }
    RecipientPanel& recipientPanel() { return *recipientPreview; }
    // The grid's context menu; the option commands and collections add their entries.
    QMenu& contextMenu() { return *registerMenu; }

signals:
    void sortStateChanged(RegisterSort sort);
    // The focused mailing changed; -1 when no row has the focus.
    void focusedMailingChanged(qint32 mailingId);
    void pageSwitched(RegisterPage page);
    // After every load: compute the totals, then the collection notice.
    void totalsRequested();
    void collectionNoticeRequested();
    // A click on an option cell (columns 8 to 16) of the ready-to-send page.
    void optionCellClicked(const RegisterRow& row, int column);
    // The user confirmed the cancellation of a sent mailing.
    void cancellationRequested(const RegisterRow& row);
    // A double click on the recipient: show the preview when it is not shown.
    void previewRequested();
    // An open preview shows the focused mailing again.
    void previewRefreshRequested();
    void deleteFocusedRequested();
    // The pointer rests on the recipient of a mailing: build its recipient preview.
    void recipientPreviewRequested(qint32 mailingId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void cellClicked(const QModelIndex& cell);
    // The sent page's row whose order can still be cancelled shows a button.
    bool showsCancelButton(int position) const;
    void cellDoubleClicked(const QModelIndex& cell);
    void pointerMoved(const QModelIndex& cell, QPoint globalPosition);
    void hoverWaitEnded();
    HeldPage pageReadBesideEventLoop(const RegisterLoadInput& input);
    void refocus(int previousRow, qint32 previousId, int scrollOffset);
    void updateFocusedMailing();
    void setFocusedMailing(qint32 id);
    void setColumnWidth(int column, int width);
    // The width of a column of fixed content on the shown page, from its
    // caption and the widest value it can hold; 0 for a hidden column.
    int fixedColumnWidth(int column) const;
    // The display text of the highest price of a price column; empty without rows.
    QString highestPriceText(int column) const;
    // The recipient line columns the rows fill (3 to 6).
    int shownRecipientLines() const;
    void showSortIndicator();

    RegisterModel* registerModel;
    RegisterGrid* gridView;
    RegisterSearchBar* searchControls;
    QPushButton* selectAllButton;
    QPushButton* deselectAllButton;
    QMenu* registerMenu;
    RecipientPanel* recipientPreview;
    QTimer hoverWait;

    Database* database = nullptr;
    QString databaseFile;
    const ServiceSettingsValues* settings = nullptr;
    std::function<void(const QString&)> showLargeFileNotice;
    std::function<void()> hideLargeFileNotice;
    std::function<bool(const RegisterRow&)> canBeCancelled;
    QStringList costCentreNames;
    QStringList stationeryNames;

    RegisterPage shownPage = RegisterPage::ReadyToSend;
    qint32 focusedId = -1;
    qint32 hoveredId = -1;
    qint32 pendingHoverId = -1;
    // While the rows of a large file are read beside the event loop; loads
    // and changed rows asked for meanwhile end in one more load.
    bool reading = false;
    bool reloadWanted = false;
};
