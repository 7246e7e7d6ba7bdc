/*
 * Loads the rows of the shown page into the model, keeps focus, sort arrow and column widths in
 * step with them, and turns clicks, keys and hovering into database commands or signals. A load
 * reads on the attached connection or, for a large file, on a worker thread, and then restores the
 * focus, asks for totals and notice and measures the columns again. While the worker reads, the
 * event loop can call back into this view; `reading` makes such requests only set `reloadWanted`,
 * which the running load works off at its end. Focus and hover are remembered as mailing ids,
 * because rows change their positions.
 */
#include "client/register/widgets/RegisterView.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/register/RegisterColumns.h"
#include "client/register/RegisterMarks.h"
#include "client/register/RegisterModel.h"
#include "client/register/widgets/CancelButtonDelegate.h"
#include "client/register/widgets/RecipientPanel.h"
#include "client/register/widgets/RegisterColumnWidths.h"
#include "client/register/widgets/RegisterGrid.h"
#include "client/register/widgets/RegisterMarkDelegate.h"
#include "client/register/widgets/RegisterSearchBar.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/Database.h"
#include "client/ui/BackgroundRun.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTime>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

// From this file size on, a load shows the progress notice.
constexpr qint64 largeDatabaseFile = 100'000'000;
// How long the pointer rests on a recipient before its preview is built.
constexpr int hoverWaitMs = 201;
// A long stationery name is cut rather than take the recipient's room.
constexpr int widestStationeryCharacters = 24;

bool isRecipientColumn(int column) {
    return column >= RegisterColumns::firstRecipientLine && column <= RegisterColumns::lastRecipientLine;
}

bool isOptionColumn(int column) {
    return column >= RegisterColumns::firstOption && column <= RegisterColumns::lastOption;
}

}  // namespace

RegisterView::RegisterView(QWidget* parent)
    : QWidget(parent),
      registerModel(new RegisterModel(this)),
      gridView(new RegisterGrid(this)),
      searchControls(new RegisterSearchBar(this)),
      selectAllButton(new QPushButton("~client_register_select_all", this)),
      deselectAllButton(new QPushButton("~client_register_deselect_all", this)),
      registerMenu(new QMenu(this)),
      recipientPreview(new RecipientPanel(this)) {
    selectAllButton->setObjectName("ClientRegisterSelectAllButton");
    deselectAllButton->setObjectName("ClientRegisterDeselectAllButton");
    auto* controls = new QHBoxLayout;
    controls->addWidget(selectAllButton);
    controls->addWidget(deselectAllButton);
    controls->addSpacing(24);
    controls->addWidget(searchControls, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(controls);
    column->addWidget(gridView, 1);

    // Comes before the sort indicator and the connections: measuring the columns needs the
    // header's model, and setModel gives the grid a new selection model, the one whose
    // currentChanged is connected below.
    gridView->setModel(registerModel);
    // A view does not own its delegates, so both have this widget as parent. The delegate set for
    // a single column takes precedence over this one.
    gridView->setItemDelegate(new RegisterMarkDelegate(this));
    gridView->setItemDelegateForColumn(
        RegisterColumns::canceled,
        new CancelButtonDelegate([this](const QModelIndex& cell) { return showsCancelButton(cell.row()); }, this));
    showSortIndicator();
    gridView->setContextMenuPolicy(Qt::CustomContextMenu);
    registerMenu->addAction("~client_register_select_all", this, [this] { markAll(true); });
    registerMenu->addAction("~client_register_deselect_all", this, [this] { markAll(false); });
    hoverWait.setSingleShot(true);
    hoverWait.setInterval(hoverWaitMs);

    connect(selectAllButton, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(deselectAllButton, &QPushButton::clicked, this, [this] { markAll(false); });
    connect(searchControls, &RegisterSearchBar::searchChanged, this, &RegisterView::loadRegister);
    // A scroll area reports this position in the coordinates of its viewport, so the mapping goes
    // through the viewport and not the grid, whose origin lies above the header.
    connect(gridView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { registerMenu->exec(gridView->viewport()->mapToGlobal(position)); });
    connect(gridView->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The new state is stored and announced first; sortRegister then orders the rows by it.
        setSortState(sortState().afterHeaderClick(column));
        sortRegister();
    });
    connect(gridView, &QAbstractItemView::clicked, this, &RegisterView::cellClicked);
    connect(gridView, &QAbstractItemView::doubleClicked, this, &RegisterView::cellDoubleClicked);
    connect(gridView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &RegisterView::updateFocusedMailing);
    connect(gridView, &RegisterGrid::deleteKeyPressed, this, &RegisterView::deleteFocusedRequested);
    connect(gridView, &RegisterGrid::upOrDownKeyReleased, this, &RegisterView::previewRefreshRequested);
    connect(gridView, &RegisterGrid::pointerMoved, this, &RegisterView::pointerMoved);
    connect(gridView, &RegisterGrid::pointerLeft, this, &RegisterView::resetHoveredMailing);
    connect(recipientPreview, &RecipientPanel::pointerEntered, this, &RegisterView::resetHoveredMailing);
    connect(&hoverWait, &QTimer::timeout, this, &RegisterView::hoverWaitEnded);
}

// The connection and the settings are kept as pointers and must outlive their use here. The file
// name is copied; it serves the size check and the worker's own connection.
void RegisterView::attach(Database& connection, const QString& file, const ServiceSettingsValues& values) {
    database = &connection;
    databaseFile = file;
    settings = &values;
}

void RegisterView::setLargeFileNotice(std::function<void(const QString&)> show, std::function<void()> hide) {
    showLargeFileNotice = std::move(show);
    hideLargeFileNotice = std::move(hide);
}

void RegisterView::setCancellationCheck(std::function<bool(const RegisterRow&)> check) {
    canBeCancelled = std::move(check);
}

bool RegisterView::showsCancelButton(int position) const {
    // The order of the conditions matters: calling an empty std::function would throw, and rows of
    // the other page need not be looked up at all.
    return shownPage == RegisterPage::Sent && canBeCancelled && canBeCancelled(registerModel->row(position));
}

void RegisterView::setCostCentres(const QStringList& definedNames) {
    costCentreNames = definedNames;
    recomputeColumnWidths();
}

void RegisterView::setStationeryNames(const QStringList& names) {
    stationeryNames = names;
    recomputeColumnWidths();
}

bool RegisterView::loadRegister() {
    // attach sets the settings together with the database, so this check covers both pointers.
    if (!database) return false;
    // A load asked for while one reads its rows follows it.
    if (reading) {
        // True says only that the request was accepted. The result of the load that follows is
        // returned by the load now in progress.
        reloadWanted = true;
        return true;
    }
    const bool largeFile = QFileInfo(databaseFile).size() > largeDatabaseFile;
    if (largeFile && showLargeFileNotice)
        showLargeFileNotice(QStringLiteral("Bitte warten. Die Datenbankdatei wird eingelesen."));
    // Row, id and scroll offset are noted before the model is filled anew, as the grid has lost
    // them afterwards.
    const QModelIndex focused = gridView->currentIndex();
    const int previousRow = focused.isValid() ? focused.row() : -1;
    const qint32 previousId = focusedId;
    const int scrollOffset = gridView->verticalScrollBar()->value();

    bool loaded = true;
    const RegisterLoadInput input{shownPage, searchControls->search()};
    try {
        // A large file is read on a connection of its own beside the event
        // loop, so that the window keeps painting; one inside a transaction
        // is read here, as only this connection sees its changes. A page the
        // model holds asks only which rows the search lets through.
        if (largeFile && !database->inTransaction() && !registerModel->holdsPage(*database, input, *settings)) {
            // Taken in a statement of its own, because the order in which arguments are evaluated
            // is not fixed: inside the call below, the mark could be taken after the rows were
            // read and hide a change made meanwhile.
            const Database::ChangeMark readAt = database->changeMark();
            registerModel->showPage(*database, input, *settings, pageReadBesideEventLoop(input), readAt);
        } else {
            registerModel->load(*database, input, *settings);
        }
    } catch (const std::exception& error) {
        loaded = false;
        // Without this, a failed load after a page switch would leave the other page's rows in the
        // grid. The steps below still run, so totals, focus and widths follow the emptied model.
        registerModel->clear(shownPage);
        Log::error(QStringLiteral("Das Register konnte nicht geladen werden: ") + QString::fromUtf8(error.what()));
    }
    emit totalsRequested();
    refocus(previousRow, previousId, scrollOffset);
    emit collectionNoticeRequested();
    // Reached after a failed read too, since the exception was caught above; the notice does not
    // stay open.
    if (largeFile && hideLargeFileNotice) hideLargeFileNotice();
    recomputeColumnWidths();
    // The flag is reset before the next load starts, so a request that arrives during that load is
    // not lost. However many requests came in, one further load answers them.
    if (std::exchange(reloadWanted, false)) return loadRegister();
    return loaded;
}

// Returns only when the rows are read, so to loadRegister it is an ordinary call, but the event
// loop runs in between and slots of this view can be entered. `reading` must therefore be set
// before the worker starts.
HeldPage RegisterView::pageReadBesideEventLoop(const RegisterLoadInput& input) {
    // The window takes no input meanwhile; the values are copied, as the
    // event loop may replace them while the rows are read.
    window()->setEnabled(false);
    reading = true;
    const ServiceSettingsValues values = *settings;
    const RegisterSort sort = registerModel->sortState();
    HeldPage page;
    std::exception_ptr failure;
    runBesideEventLoop([&] {
        try {
            // Opened and closed within the worker's function, so this connection is used there
            // alone.
            Database connection(databaseFile);
            page = readHeldPage(connection, input, values, sort);
        } catch (...) {
            // Kept rather than thrown on, so that `reading` is reset and the window enabled again
            // first. It is then thrown anew on the calling thread, where loadRegister catches it.
            failure = std::current_exception();
        }
    });
    reading = false;
    window()->setEnabled(true);
    if (failure) std::rethrow_exception(failure);
    return page;
}

bool RegisterView::refreshMailings(const QList<qint32>& ids, bool collectionsChanged) {
    if (!database) return false;
    // The rows being read may miss the change: the whole register follows.
    if (reading) {
        reloadWanted = true;
        return true;
    }
    try {
        registerModel->refreshMailings(*database, {shownPage, searchControls->search()}, *settings, ids);
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Die geänderten Sendungen konnten nicht gelesen werden: ") +
                   QString::fromUtf8(error.what()));
        // The load replaces all steps below, as it sends the signals and measures the columns
        // itself.
        return loadRegister();
    }
    emit totalsRequested();
    // Compares the mailing now in the current row with the remembered id, and announces a change
    // if the two differ.
    updateFocusedMailing();
    if (collectionsChanged) emit collectionNoticeRequested();
    recomputeColumnWidths();
    return true;
}

void RegisterView::refocus(int previousRow, qint32 previousId, int scrollOffset) {
    const int row = registerModel->rowToRefocus(previousRow, previousId);
    if (row >= 0) {
        // The old offset comes first, then scrollTo, which moves only as far as the cell needs to
        // be visible. A row that is still in view thus stays where it was on the screen.
        gridView->setScrollOffset(scrollOffset);
        const QModelIndex cell = registerModel->index(row, 0);
        gridView->setCurrentIndex(cell);
        gridView->scrollTo(cell);
    }
    // A reset of the model leaves the current row without telling.
    updateFocusedMailing();
}

void RegisterView::updateFocusedMailing() {
    const QModelIndex focused = gridView->currentIndex();
    setFocusedMailing(focused.isValid() ? registerModel->row(focused.row()).id : -1);
}

void RegisterView::setFocusedMailing(qint32 id) {
    // Several paths report the same focus, such as refocus, which moves the current row and then
    // updates once more. Only a real change gets past this line and sends the signal.
    if (id == focusedId) return;
    focusedId = id;
    emit focusedMailingChanged(id);
}

void RegisterView::focusMailing(qint32 id) {
    const QList<qint32> ids = registerModel->mailingIds();
    const qsizetype row = ids.indexOf(id);
    gridView->setCurrentIndex(row >= 0 ? registerModel->index(int(row), 0) : QModelIndex());
    // Set last, because moving the current row runs updateFocusedMailing, which leaves -1 for a
    // mailing that is not listed. This assignment itself sends no signal.
    focusedId = id;
}

void RegisterView::clearFocusedMailing() {
    gridView->setCurrentIndex({});
    // Needed for a mailing focused without being listed: there is no current row then, so the line
    // above changes nothing and the id would remain.
    focusedId = -1;
}

void RegisterView::sortRegister() {
    registerModel->sortRows();
    showSortIndicator();
}

RegisterSort RegisterView::sortState() const { return registerModel->sortState(); }

void RegisterView::setSortState(RegisterSort sort) {
    registerModel->setSortState(sort);
    showSortIndicator();
    emit sortStateChanged(sort);
}

void RegisterView::showSortIndicator() {
    const RegisterSort sort = registerModel->sortState();
    // This view listens to clicks on the header, not to changes of the indicator, so setting the
    // arrow does not come back as another sort.
    gridView->header()->setSortIndicator(sort.column, sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The sorted column's caption makes room for the arrow.
    recomputeColumnWidths();
}

void RegisterView::switchPage(RegisterPage page) {
    // Once the tab bar has finished with the click, the keyboard goes to the grid.
    QTimer::singleShot(0, gridView, [this] { gridView->setFocus(); });
    // Set before the signals below, so that their receivers already get the new page from page().
    shownPage = page;
    searchControls->setPage(page);
    gridView->setCurrentIndex({});
    // The load that follows thus starts with row -1 and id -1 and does not carry the old page's
    // position over. The explicit call also covers an id kept without a current row.
    setFocusedMailing(-1);
    emit pageSwitched(page);
    loadRegister();
}

void RegisterView::markAll(bool marked) {
    if (!database) return;
    // The database comes first and the model follows only on success, so the grid does not show
    // marks that were not stored. Only the mailings the model lists are changed.
    if (const Outcome outcome = markAllMailings(*database, registerModel->mailingIds(), marked); !outcome)
        return showUserNotice(outcome.message());
    registerModel->setAllMarks(marked);
    emit totalsRequested();
}

void RegisterView::cellClicked(const QModelIndex& cell) {
    if (!cell.isValid() || !database) return;
    const int column = cell.column();
    // A copy, as the refresh and the receivers of the signals may change the model's rows while it
    // is still in use.
    const RegisterRow row = registerModel->row(cell.row());
    const bool sentPage = shownPage == RegisterPage::Sent;
    // Handled before the sent page's refusal, so that a click on the button brings the question
    // and not the notice. The click ends here whatever the answer is.
    if (column == RegisterColumns::canceled && showsCancelButton(cell.row())) {
        if (Question::ask(this, QStringLiteral("Soll versucht werden diesen Auftrag zu löschen?"),
                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            emit cancellationRequested(row);
        return;
    }
    // On the sent page only the columns up to the row number get past this point.
    if (sentPage && column > RegisterColumns::rowNumber) {
        showUserNotice(Localisation::text("client_error_change_options"));
        return;
    }
    if (column == RegisterColumns::mark) {
        if (const Outcome outcome = toggleMailingMark(*database, row); !outcome)
            showUserNotice(outcome.message());
        else
            refreshMailings({row.id});
    }
    if (isOptionColumn(column)) emit optionCellClicked(row, column);
    // The processing date is an option cell, yet an open preview shows it too.
    if (!isOptionColumn(column) || column == RegisterColumns::processDate) emit previewRefreshRequested();
}

void RegisterView::cellDoubleClicked(const QModelIndex& cell) {
    if (cell.isValid() && isRecipientColumn(cell.column())) emit previewRequested();
}

void RegisterView::pointerMoved(const QModelIndex& cell, QPoint globalPosition) {
    if (!cell.isValid() || !isRecipientColumn(cell.column())) {
        resetHoveredMailing();
        return;
    }
    // The panel follows the pointer even while hidden, so hoverWaitEnded can show it where it
    // already is. The offset keeps it clear of the pointer, because entering the panel hides it.
    recipientPreview->move(mapFromGlobal(globalPosition) + QPoint(16, 14));
    const qint32 id = registerModel->row(cell.row()).id;
    // Small moves on the same recipient must not restart the wait, or the preview would come only
    // once the pointer is quite still. Moving from waiting mailing 7 to mailing 8 gets past this
    // line and starts the full 201 ms again.
    if (id == hoveredId || (hoverWait.isActive() && id == pendingHoverId)) return;
    // The preview follows once the pointer has rested on this recipient for a moment.
    pendingHoverId = id;
    hoverWait.start();
}

void RegisterView::hoverWaitEnded() {
    // Set before the signal, so that hoveredMailingId() already names this mailing to the
    // receivers. The panel shows its loading state until they deliver the content.
    hoveredId = pendingHoverId;
    recipientPreview->showLoading(recipientPreview->pos());
    emit recipientPreviewRequested(hoveredId);
}

void RegisterView::resetHoveredMailing() {
    // Keeps a wait under way from opening the preview after the pointer has left. pendingHoverId
    // may keep its value, as pointerMoved heeds it only while the timer runs.
    hoverWait.stop();
    hoveredId = -1;
    recipientPreview->hide();
}

void RegisterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    recomputeColumnWidths();
}

void RegisterView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) recomputeColumnWidths();
}

int RegisterView::shownRecipientLines() const {
    int lines = 3;
    // The highest filled line decides, not their number: if 5 is filled and 4 and 6 are empty, the
    // result is 5 and column 4 shows empty. Without any of them it stays 3.
    for (int line = 4; line <= RegisterRow::recipientLineCount; ++line)
        if (registerModel->hasRecipientLine(line)) lines = line;
    return lines;
}

int RegisterView::fixedColumnWidth(int column) const {
    using namespace RegisterColumns;
    using RegisterColumnWidths::fitting;
    const bool sentPage = shownPage == RegisterPage::Sent;
    // The width 0 makes setColumnWidth hide the column.
    if ((column == costCentre && costCentreNames.isEmpty()) || (column == canceled && !sentPage)) return 0;
    const QFontMetrics metrics = gridView->fontMetrics();
    const auto widest = [&metrics](const QString& sample) {
        return RegisterColumnWidths::withWidestDigits(metrics, sample);
    };
    // The texts as the register model writes them.
    const QString date = widest(QDate(2000, 12, 31).toString(Localisation::dateFormat()));
    // Day, month and hour of the samples have two digits, so formats without leading zeros reach
    // their full length too. Their values do not matter otherwise, as the digits are replaced.
    const QString dateTime = date + u' ' + widest(QTime(23, 59).toString(Localisation::timeFormat(false)));
    const QStringList fixed = registerModel->fixedTexts(column);
    const QTreeView& grid = *gridView;
    switch (column) {
        case mark: return fitting(grid, column, {QString()}, true);
        case rowNumber:
            // Two digits are the least, so the column does not widen from row 9 to row 10; 1250
            // rows are measured with four.
            return fitting(grid, column, {widest(QString::number(std::max(registerModel->rowCount(), 99)))});
        case firstOption: {
            const int width = fitting(grid, column, stationeryNames + fixed);
            const int widestName = metrics.averageCharWidth() * widestStationeryCharacters;
            // The limit applies to the names, but the caption and the model's own texts are not
            // cut. With names needing 300 pixels and a limit of 24 * 7 = 168, the result is 168 if
            // those texts need 120, and 180 if they need 180.
            return std::min(width, std::max(widestName, fitting(grid, column, fixed)));
        }
        case costCentre: return fitting(grid, column, costCentreNames + fixed);
        case 10: return fitting(grid, column, fixed, true);
        case processDate: return fitting(grid, column, fixed + QStringList{date});
        case 12:
        case 13: return fitting(grid, column, fixed);
        case 14:
        case 15:
        case lastOption: return fitting(grid, column, {QString()}, true);
        case 17: return fitting(grid, column, {widest("0000")});
        case 18:
        case 19:
        case 20: return fitting(grid, column, {widest(highestPriceText(column))});
        case dateColumn: return fitting(grid, column, {dateTime});
        case canceled:
            // The wider of text and button counts, so the width stays the same when a row loses
            // its button.
            return std::max(fitting(grid, column, fixed + QStringList{dateTime}),
                            RegisterColumnWidths::buttonWidth(grid, CancelButtonDelegate::caption()));
        default: return 0;
    }
}

QString RegisterView::highestPriceText(int column) const {
    // The model's compact prices in grid order: widths follow every resize,
    // and a long register is not walked row by row for them.
    const auto price = [this, column](int position) {
        const RegisterModel::GridPrices row = registerModel->pricesAt(position);
        // The third price column is the sum of the other two: production 40 and postage 95 compare
        // as 135.
        return column == 18 ? row.production : column == 19 ? row.postage : row.production + row.postage;
    };
    int highest = -1;
    // Only the position is searched for here; the display text is then fetched for that single
    // row. The highest price stands for the longest text, and fixedColumnWidth evens out which
    // digits it has. Of equal prices the first stays, and without rows -1 leads to the empty text.
    for (int position = 0; position < registerModel->rowCount(); ++position)
        if (highest < 0 || price(position) > price(highest)) highest = position;
    return highest < 0 ? QString() : registerModel->index(highest, column).data().toString();
}

void RegisterView::recomputeColumnWidths() {
    using namespace RegisterColumns;
    int fixedSum = 0;
    for (int column = 0; column < count; ++column) {
        // These columns share what the others leave over, so they wait until the sum is complete.
        if (isRecipientColumn(column)) continue;
        const int width = fixedColumnWidth(column);
        setColumnWidth(column, width);
        fixedSum += width;
    }
    // The scroll bar's room is kept free, so the columns do not jump when it comes and goes.
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int frames = 2 * gridView->frameWidth();
    const int lines = shownRecipientLines();
    // A grid 1000 wide with frames of 2, a scroll bar of 17, fixed columns of 581 and 4 lines
    // gives 400 / 4 = 100 each. The divisor is at least 3. A negative share does no harm, as the
    // readable width below takes its place.
    const int shared = (gridView->width() - frames - scrollBarWidth - fixedSum) / lines;
    // In a window too narrow for all of it, the grid scrolls sideways rather than cut a text.
    for (int line = 1; line <= RegisterRow::recipientLineCount; ++line) {
        const int column = firstRecipientLine + line - 1;
        const int readable = RegisterColumnWidths::readableRecipientLine(*gridView, column);
        setColumnWidth(column, line <= lines ? std::max(shared, readable) : 0);
    }
}

void RegisterView::setColumnWidth(int column, int width) {
    // Hidden rather than zero wide: the header keeps a minimum width for its sections.
    gridView->setColumnHidden(column, width == 0);
    if (width > 0) gridView->setColumnWidth(column, width);
}
