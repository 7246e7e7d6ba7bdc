/*
 * Serves a register page to the grid as a table while holding only a short record per mailing.
 * heldRows lists the page's mailings by ascending id, pageOrder puts their indexes in sort order,
 * and order keeps those the search lets through; a grid row is a position in order. Full rows are
 * read from the database when they are needed and cached in fetched. readAt keeps the database's
 * change mark for the held page: while it still fits, a new search reuses the page, otherwise load
 * reads it again.
 */
#include "client/register/RegisterModel.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/register/RegisterColumns.h"
#include "client/register/RegisterDateTime.h"
#include "client/store/MailingTypes.h"

#include <QColor>

#include <algorithm>
#include <utility>

namespace {

QString shortDate(qint64 value) { return RegisterDateTime::date(value).toString(Localisation::dateFormat()); }

// The value 0 means "no date" and gives an empty text; without the check it would appear as the
// zero date in 1899.
QString shortDateAndLongTime(qint64 value) {
    if (value == 0) return {};
    return shortDate(value) + u' ' + RegisterDateTime::time(value).toString(Localisation::timeFormat(false));
}

// "€ " and the euro amount with three decimals and a decimal comma, whatever the locale.
QString money(double cents) { return QStringLiteral("€ ") + QString::number(cents / 100, 'f', 3).replace(u'.', u','); }

}  // namespace

// Looks the texts up once, so that painting a cell only picks from arrays; after a change of
// language retranslate builds them anew.
RegisterModel::Captions::Captions() {
    // The position in this list is the certifiedMail code of a row, so the order of the keys must
    // not change.
    const char* const registeredMailKeys[] = {"client_menue_rl_without", "client_menue_rl_mailing",
                                              "client_menue_rl_standard", "client_menue_rl_personally"};
    for (size_t variant = 0; variant < registeredMail.size(); ++variant)
        registeredMail[variant] = Localisation::text(registeredMailKeys[variant]);
    // Indexed by the paymentForm code of a row: 0 none, 1 Inland, 2 SEPA.
    paymentForm = {Localisation::text("client_menue_rl_without"), QStringLiteral("Inland"), QStringLiteral("SEPA")};
    for (size_t column = 0; column < headers.size(); ++column)
        headers[column] = Localisation::translateMarked(QString::fromUtf8(RegisterColumns::table[column].header));
    transferredHeader = Localisation::text("client_header_transfered");
}

namespace {

const QString variousStationery = QStringLiteral("Diverse");
const QString without = QStringLiteral("Ohne");
const QString inland = QStringLiteral("Deutschland");
const QString abroad = QStringLiteral("Ausland");
const QString asSoonAsPossible = QStringLiteral("schnellstmöglich");
const QString notCancelled = QStringLiteral("nicht gelöscht");

}  // namespace

RegisterModel::RegisterModel(QObject* parent) : QAbstractTableModel(parent) {}

// The texts a column can show whatever the single mailing holds; dates, names and amounts are not
// among them. They must agree with what displayText returns for the same column.
QStringList RegisterModel::fixedTexts(int column) const {
    switch (column) {
        case 8: return {variousStationery, without};
        case 9: return {without};
        case 10: return {inland, abroad};
        case 11: return {asSoonAsPossible};
        case 12: return {captions.registeredMail.begin(), captions.registeredMail.end()};
        case 13: return {captions.paymentForm.begin(), captions.paymentForm.end()};
        case 22: return {notCancelled};
        default: return {};
    }
}

void RegisterModel::retranslate() {
    captions = Captions();
    emit headerDataChanged(Qt::Horizontal, 0, RegisterColumns::count - 1);
    // Without rows index(0, 0) would be invalid, so the cells are announced only when there are
    // some.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, RegisterColumns::count - 1));
}

// A code below 0 or past the captions gives an empty text; the sign is checked first because a
// negative number cast to size_t would become huge.
QString RegisterModel::registeredMailText(int certifiedMail) const {
    return certifiedMail >= 0 && size_t(certifiedMail) < captions.registeredMail.size()
               ? captions.registeredMail[size_t(certifiedMail)]
               : QString();
}

QString RegisterModel::paymentFormText(int paymentForm) const {
    return paymentForm >= 0 && size_t(paymentForm) < captions.paymentForm.size()
               ? captions.paymentForm[size_t(paymentForm)]
               : QString();
}

namespace {

// Rows fetched for the view at a time around the row it asks for, and how
// many fetched rows the model keeps before it starts afresh.
constexpr int fetchedBefore = 64;
// The row asked for counts among these: position 100 fetches positions 36 to 291, 256 rows in all,
// fewer at either end of the page.
constexpr int fetchedAfter = 192;
constexpr qsizetype fetchedLimit = 8192;

// The rows of the page as a fetch reads them: their search is not asked again.
RegisterLoadInput fetchInput(RegisterLoadInput input) {
    // Whether a row is shown is decided by the matches flag in heldRows, so matchesSearch of a
    // cached row must not be used for it.
    input.search.text.clear();
    return input;
}

}  // namespace

// Takes the short way when the held page is still current: only the ids that match the new search
// are read, and the sort order stays. Otherwise the whole page is read. On an error the model ends
// up empty and the exception goes on to the caller.
void RegisterModel::load(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings) {
    try {
        if (holdsPage(database, input, settings)) {
            // Read before the reset begins, so that an error here reaches clear, which starts a
            // reset of its own, with no reset still open.
            const QList<qint32> matching = loadMatchingIds(database, input);
            beginResetModel();
            shownInput = input;
            // Both lists ascend by id, so one pass over them is enough. With held ids 3, 5, 9 and
            // matching ids 5, 9, the iterator waits at 5 while 3 is marked as not matching, then
            // meets 5 and 9 in turn.
            auto next = matching.begin();
            for (HeldRow& held : heldRows) {
                while (next != matching.end() && *next < held.id) ++next;
                held.matches = next != matching.end() && *next == held.id;
            }
            collectShownRows();
            endResetModel();
            return;
        }
        // Taken before the page is read: a change that arrives during the reading then makes the
        // marks differ, and the next load reads afresh instead of trusting a page that may lack
        // it.
        const Database::ChangeMark mark = database.changeMark();
        showPage(database, input, settings, readHeldPage(database, input, settings, sort), mark);
    } catch (...) {
        clear(input.page);
        throw;
    }
}

// The search is left out on purpose, since load can apply a new one to the held page. The day and
// the settings count because shown processing dates and prices depend on them, the sort because
// pageOrder was built for it. readAt is tested first, as it is dereferenced at the end.
bool RegisterModel::holdsPage(Database& database, const RegisterLoadInput& input,
                              const ServiceSettingsValues& settings) {
    return readAt && source == &database && input.page == shownInput.page && input.today == shownInput.today &&
           sort == heldSort && settings == shownSettings && database.changeMark() == *readAt;
}

// Shows a page that was already read, without touching the database. The model keeps the address
// of database for later fetches and sorts, so the connection must outlive that use. The mark has
// to be the one taken before the page was read.
void RegisterModel::showPage(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                             HeldPage page, Database::ChangeMark mark) {
    beginResetModel();
    source = &database;
    shownInput = input;
    shownSettings = settings;
    readAt = mark;
    holdPage(std::move(page));
    fetched.clear();
    endResetModel();
}

void RegisterModel::clear(RegisterPage page) {
    beginResetModel();
    heldRows.clear();
    pageOrder.clear();
    order.clear();
    fetched.clear();
    // Without a mark holdsPage fails, so the next load reads the whole page. source stays set, and
    // a later sortRows therefore tries a load as well.
    readAt.reset();
    shownInput.page = page;
    linesShown = {};
    endResetModel();
}

// Emits no signal itself: callers wrap it in a model reset or a layout change.
void RegisterModel::holdPage(HeldPage page) {
    heldRows = std::move(page.rows);
    pageOrder = std::move(page.order);
    // The sort the page was read with, not the model's current one; if the two differ, holdsPage
    // refuses the page at the next load.
    heldSort = page.sort;
    collectShownRows();
}

// Rebuilds order as the matching part of pageOrder in the same sequence: pageOrder 2, 0, 1 with
// row 0 not matching gives order 2, 1. The line counts start again from zero with it.
void RegisterModel::collectShownRows() {
    order.clear();
    linesShown = {};
    for (const int index : pageOrder) {
        const HeldRow& held = heldRows[size_t(index)];
        if (!held.matches) continue;
        order.push_back(index);
        countRecipientLines(held, 1);
    }
}

void RegisterModel::countRecipientLines(const HeldRow& row, int change) {
    for (size_t line = 0; line < linesShown.size(); ++line)
        if (row.lines & (1 << line)) linesShown[line] += change;
}

// A binary search that needs heldRows in ascending order of ids. For an unknown id it returns the
// place where the id belongs: with ids 3, 5, 9 the id 6 gives 2 and 10 gives 3, one past the end.
// Callers must therefore compare the id found there.
size_t RegisterModel::heldIndex(qint32 id) const {
    return size_t(std::lower_bound(heldRows.begin(), heldRows.end(), id,
                                   [](const HeldRow& row, qint32 id) { return row.id < id; }) -
                  heldRows.begin());
}

// Also true for a mailing that the search hides; findMailing leaves those out.
bool RegisterModel::holdsMailing(qint32 id) const {
    const size_t index = heldIndex(id);
    return index < heldRows.size() && heldRows[index].id == id;
}

// What can be shown of a mailing whose full row could not be read: its mark and prices. The
// recipient, dates and options stay as a new RegisterRow has them.
RegisterRow RegisterModel::standIn(const HeldRow& held) const {
    RegisterRow row;
    row.id = held.id;
    row.selected = held.selected;
    row.production = held.production;
    row.postage = held.postage;
    row.total = held.production + held.postage;
    row.paperName = row.costCentre = QStringLiteral("Ohne");
    return row;
}

// Reads the rows not yet cached with a single load. The ids must belong to held rows, because a
// missing one is looked up in heldRows without a check.
void RegisterModel::fetch(const QList<qint32>& wanted) const {
    QList<qint32> ids;
    for (const qint32 id : wanted)
        if (!fetched.contains(id)) ids << id;
    if (ids.isEmpty() || !source) return;
    if (fetched.size() + ids.size() > fetchedLimit) fetched.clear();
    try {
        // Asks for PageRows::Whole, so that the load also returns mailings the current search
        // would hide.
        for (RegisterRow& row : loadRegisterRows(*source, fetchInput(shownInput), shownSettings, ids, PageRows::Whole))
            fetched.insert(row.id, std::move(row));
    } catch (const std::exception& error) {
        // Shown from what the model keeps until the next load; nothing is kept.
        Log::error(QStringLiteral("Die Zeilen des Registers konnten nicht gelesen werden: ") +
                   QString::fromUtf8(error.what()));
        return;
    }
    for (const qint32 id : ids)
        if (!fetched.contains(id)) fetched.insert(id, standIn(heldRows[heldIndex(id)]));
}

// Fetches just this one mailing if it is not cached, for callers that jump about the page; row,
// which serves the view, reads the neighbours too.
RegisterRow RegisterModel::rowOfHeld(size_t index) const {
    const HeldRow& held = heldRows[index];
    if (const auto found = fetched.constFind(held.id); found != fetched.constEnd()) return *found;
    fetch({held.id});
    return fetched.value(held.id, standIn(held));
}

// position must lie within order; it is not checked. On a cache miss the surrounding window is
// fetched in one go, so that painting or scrolling a screen does not cost one query per row.
RegisterRow RegisterModel::row(int position) const {
    const HeldRow& held = heldRows[size_t(order[size_t(position)])];
    if (const auto found = fetched.constFind(held.id); found != fetched.constEnd()) return *found;
    QList<qint32> near;
    const int last = std::min(int(order.size()), position + fetchedAfter);
    for (int shown = std::max(0, position - fetchedBefore); shown < last; ++shown)
        near << heldRows[size_t(order[size_t(shown)])].id;
    fetch(near);
    return fetched.value(held.id, standIn(held));
}

// Answers from heldRows alone, so going through the whole register reads nothing from the
// database. A cancelled mailing counts as unmarked here even when its mark is set.
RegisterModel::GridPrices RegisterModel::pricesAt(int position) const {
    const HeldRow& held = heldRows[size_t(order[size_t(position)])];
    return {held.production, held.postage, held.selected && !held.cancelled};
}

// Call this only after the model's rows carry the change this connection wrote. If nobody else
// committed meanwhile, the page is still current and takes the new mark; otherwise the mark is
// dropped and the next load reads the page again.
void RegisterModel::acceptOwnChanges() {
    if (!readAt || !source) return;
    const Database::ChangeMark now = source->changeMark();
    if (now.committedByOthers == readAt->committedByOthers)
        readAt = now;
    else
        readAt.reset();
}

// Brings single mailings up to date without a reset, so the view gets only the moves, insertions
// and removals that result. Each id is dropped, replaced or inserted, depending on whether it is
// held and whether the page still lists it.
void RegisterModel::refreshMailings(Database& database, const RegisterLoadInput& input,
                                    const ServiceSettingsValues& settings, const QList<qint32>& ids) {
    // Read before anything is changed: if this throws, the model stays as it was.
    RegisterRows fresh = loadRegisterRows(database, input, settings, ids, PageRows::Whole);
    shownInput.search = input.search;
    for (const qint32 id : ids) {
        const auto read =
            std::find_if(fresh.begin(), fresh.end(), [id](const RegisterRow& row) { return row.id == id; });
        const bool listed = holdsMailing(id);
        if (!listed && read == fresh.end()) continue;
        if (read == fresh.end()) {
            dropHeldRow(heldIndex(id));
            continue;
        }
        size_t index = heldIndex(id);
        int shownBefore = -1;
        if (listed) {
            const auto shown = std::find(order.begin(), order.end(), int(index));
            shownBefore = shown != order.end() ? int(shown - order.begin()) : -1;
            // The old lines are taken off while the old record is still there; placeHeldRow adds
            // the new ones.
            if (shownBefore >= 0) countRecipientLines(heldRows[index], -1);
            // From here until placeHeldRow the row is missing from pageOrder but still stands in
            // order, whose position the move or removal signal needs.
            pageOrder.erase(std::find(pageOrder.begin(), pageOrder.end(), int(index)));
            heldRows[index] = HeldRow::of(*read);
        } else {
            // The held rows stay in the order of their ids.
            for (int& held : pageOrder)
                if (held >= int(index)) ++held;
            for (int& shown : order)
                if (shown >= int(index)) ++shown;
            heldRows.insert(heldRows.begin() + qsizetype(index), HeldRow::of(*read));
        }
        // Must come before placeHeldRow, which finds the sort position through the cached row and
        // would otherwise compare with the old values.
        fetched.insert(id, std::move(*read));
        placeHeldRow(index, shownBefore);
    }
    acceptOwnChanges();
}

// Finds by bisection the first place whose row does not sort before this one. pageOrder must be
// sorted and must not contain the index yet. A million rows take about 20 comparisons, each of
// which may read a row that is not cached.
size_t RegisterModel::sortedPagePosition(size_t index) const {
    const RegisterRow placed = rowOfHeld(index);
    size_t low = 0;
    size_t high = pageOrder.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (sortsBefore(rowOfHeld(size_t(pageOrder[middle])), placed, sort, shownInput.page))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Enters the row in pageOrder and brings order into line. shownBefore is its old position in
// order, or -1 if it was not shown. A row hidden both before and after changes pageOrder only and
// sends no signal.
void RegisterModel::placeHeldRow(size_t index, int shownBefore) {
    const size_t pagePosition = sortedPagePosition(index);
    pageOrder.insert(pageOrder.begin() + qsizetype(pagePosition), int(index));
    const HeldRow& held = heldRows[index];
    int shownAfter = -1;
    if (held.matches) {
        // The shown rows before it in the page order, without itself.
        shownAfter = 0;
        for (size_t position = 0; position < pagePosition; ++position)
            if (heldRows[size_t(pageOrder[position])].matches) ++shownAfter;
        countRecipientLines(held, 1);
    }
    if (shownBefore >= 0 && shownAfter >= 0) {
        // Qt refuses a move of a row onto its own place, so an unchanged position skips the move
        // and only reports new data.
        if (shownAfter != shownBefore) {
            // Qt names the destination as the position before which the row goes.
            beginMoveRows({}, shownBefore, shownBefore, {}, shownAfter > shownBefore ? shownAfter + 1 : shownAfter);
            // shownAfter was counted without the row itself, so it is the right index once the row
            // is erased. Moving B in A, B, C, D from 1 to 3 tells Qt the destination 4, while the
            // insertion happens at 3.
            order.erase(order.begin() + shownBefore);
            order.insert(order.begin() + shownAfter, int(index));
            endMoveRows();
        }
        emit dataChanged(this->index(shownAfter, 0), this->index(shownAfter, RegisterColumns::count - 1));
    } else if (shownBefore >= 0) {
        // The row no longer matches the search: it leaves the view but stays in heldRows and
        // pageOrder, ready for another search.
        beginRemoveRows({}, shownBefore, shownBefore);
        order.erase(order.begin() + shownBefore);
        endRemoveRows();
    } else if (shownAfter >= 0) {
        beginInsertRows({}, shownAfter, shownAfter);
        order.insert(order.begin() + shownAfter, int(index));
        endInsertRows();
    }
}

void RegisterModel::dropHeldRow(size_t index) {
    const auto shown = std::find(order.begin(), order.end(), int(index));
    if (shown != order.end()) {
        const int position = int(shown - order.begin());
        beginRemoveRows({}, position, position);
        order.erase(shown);
        countRecipientLines(heldRows[index], -1);
        // Views may ask for rows as soon as this is sent. That works because heldRows is still
        // complete and the indexes in order still fit; the renumbering follows below.
        endRemoveRows();
    }
    pageOrder.erase(std::find(pageOrder.begin(), pageOrder.end(), int(index)));
    // Needs the id from heldRows, so it has to run before the record is erased.
    fetched.remove(heldRows[index].id);
    heldRows.erase(heldRows.begin() + qsizetype(index));
    // The erase moved all later records down by one: dropping index 1 leaves pageOrder 2, 0 first,
    // which must become 1, 0.
    for (int& held : pageOrder)
        if (held > int(index)) --held;
    for (int& position : order)
        if (position > int(index)) --position;
}

// Changes the shown rows only, the same ones mailingIds lists; mailings hidden by the search keep
// their marks. The cached copies are changed too, because data paints from them.
void RegisterModel::setAllMarks(bool marked) {
    for (const int index : order) {
        HeldRow& held = heldRows[size_t(index)];
        held.selected = marked;
        if (const auto found = fetched.find(held.id); found != fetched.end()) found->selected = marked;
    }
    // Before sortRows, which would otherwise find the mark outdated by the write of the marks and
    // load the whole page again.
    acceptOwnChanges();
    if (rowCount() == 0) return;
    emit dataChanged(index(0, RegisterColumns::mark), index(rowCount() - 1, RegisterColumns::mark));
    if (sort.column == RegisterColumns::mark) sortRows();
}

// Puts the rows in the order of the current sort. While the file is unchanged this is a layout
// change that keeps the view's selection; otherwise it becomes a full load. Errors are logged and
// not thrown.
void RegisterModel::sortRows() {
    if (!source) {
        heldSort = sort;
        return;
    }
    std::optional<HeldPage> page;
    try {
        // The keys of every row of the page, which the model does not keep.
        if (readAt && source->changeMark() == *readAt) page = readHeldPage(*source, shownInput, shownSettings, sort);
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Das Register konnte nicht sortiert werden: ") + QString::fromUtf8(error.what()));
        // The old order stays on screen. heldSort still names the old sort, so the next load does
        // not take the page for current.
        return;
    }
    if (!page || page->rows.size() != heldRows.size()) {
        // The file changed since the page was read: the page is read anew.
        try {
            load(*source, shownInput, shownSettings);
        } catch (const std::exception& error) {
            Log::error(QStringLiteral("Das Register konnte nicht geladen werden: ") + QString::fromUtf8(error.what()));
        }
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // holdPage rebuilds order, but the old one is needed below to tell which mailing each
    // persistent index stood on.
    const std::vector<int> previousOrder = order;
    holdPage(std::move(*page));
    std::vector<int> newPosition(heldRows.size(), -1);  // by index in heldRows
    for (size_t position = 0; position < order.size(); ++position) newPosition[size_t(order[position])] = int(position);
    // Views keep their current row and selection on the same mailing.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& index : before) {
        // Works because heldRows is sorted by id in the old and the new page, so an index means
        // the same mailing in both. If order changes from 0, 1, 2 to 2, 0, 1, an index on row 0
        // moves to row 1. A row no longer shown gets an invalid index.
        const int moved = newPosition[size_t(previousOrder[size_t(index.row())])];
        after << (moved >= 0 ? createIndex(moved, index.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QList<qint32> RegisterModel::mailingIds() const {
    QList<qint32> ids;
    ids.reserve(rowCount());
    for (const int index : order) ids << heldRows[size_t(index)].id;
    return ids;
}

// Gives nothing for a mailing that is not on the page and also for one the search hides.
std::optional<RegisterRow> RegisterModel::findMailing(qint32 id) const {
    const size_t index = heldIndex(id);
    if (index >= heldRows.size() || heldRows[index].id != id || !heldRows[index].matches) return std::nullopt;
    return rowOfHeld(index);
}

// The rows come in grid order; a marked mailing that the search hides is left out.
QList<RegisterRow> RegisterModel::checkedRows() const {
    QList<qint32> ids;
    for (const int index : order)
        if (heldRows[size_t(index)].selected) ids << heldRows[size_t(index)].id;
    QList<RegisterRow> rows;
    rows.reserve(ids.size());
    constexpr qsizetype chunk = 2048;
    for (qsizetype first = 0; first < ids.size(); first += chunk) {
        const QList<qint32> part = ids.mid(first, chunk);
        fetch(part);
        for (const qint32 id : part) rows << fetched.value(id, standIn(heldRows[heldIndex(id)]));
    }
    return rows;
}

// Follows the mailing to its new position. If it is no longer shown, the same row number is used
// while it exists: with previous row 7 and only 7 rows left the result is -1, as it is when no row
// had the focus.
int RegisterModel::rowToRefocus(int previousRow, qint32 previousId) const {
    if (previousRow < 0) return -1;
    for (size_t position = 0; position < order.size(); ++position)
        if (heldRows[size_t(order[position])].id == previousId) return int(position);
    return previousRow < rowCount() ? previousRow : -1;
}

int RegisterModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(order.size()); }

int RegisterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RegisterColumns::count;
}

QVariant RegisterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(RegisterColumns::table[size_t(index.column())].centred
                                       ? Qt::Alignment(Qt::AlignCenter)
                                       : Qt::AlignLeft | Qt::AlignVCenter);
    // Alignment and unsupported roles are answered before this->row is called, because that call
    // may read from the database.
    if (role != Qt::DisplayRole && role != markRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole) return {};
    const RegisterRow row = this->row(index.row());
    switch (role) {
        case Qt::DisplayRole: return displayText(row, index.row(), index.column());
        case markRole: return mark(row, index.column());
        // A cancelled order is shown greyed: it was not sent and costs nothing.
        case Qt::ForegroundRole: return row.canceledDateTime == 0 ? QVariant() : QVariant(QColor(Qt::gray));
        default: return toolTip(row, index.column());
    }
}

// The case numbers are positions in RegisterColumns::table and must follow it. Columns 0 and 14 to
// 16 have no text, only the picture from mark.
QString RegisterModel::displayText(const RegisterRow& row, int position, int column) const {
    switch (column) {
        case 1: return QString::number(position + 1);
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7: return row.recipientLine(column - 1).toString();
        case 8: return row.isCollection && row.atLeastOneHasPaper ? variousStationery : row.paperName;
        case 9: return row.costCentre;
        case 10: return region::isInland(row.region) ? inland : abroad;
        case 11: return row.processDateTime == 0 ? asSoonAsPossible : shortDate(row.processDateTime);
        case 12: return registeredMailText(row.certifiedMail);
        case 13: return paymentFormText(row.paymentForm);
        case 17: return QString::number(row.pageCount);
        case 18: return money(row.production);
        case 19: return money(row.postage);
        case 20: return money(row.total);
        case 21: return shortDateAndLongTime(page() == RegisterPage::Sent ? row.sentDateTime : row.addDateTime);
        case 22: return row.canceledDateTime == 0 ? notCancelled : shortDateAndLongTime(row.canceledDateTime);
        default: return {};
    }
}

// A recipient read from a picture of the page may hold a misread letter that
// the recognition was sure of: the user can tell it from one the text gave.
QVariant RegisterModel::toolTip(const RegisterRow& row, int column) const {
    const bool recipientColumn = column >= 2 && column < 2 + RegisterRow::recipientLineCount;
    if (recipientColumn && row.recipientRecognised) return QStringLiteral("per Texterkennung gelesen");
    return {};
}

QVariant RegisterModel::mark(const RegisterRow& row, int column) const {
    const auto onOff = [](bool on) { return QVariant::fromValue(on ? Mark::On : Mark::Off); };
    switch (column) {
        case 0: return onOff(row.selected);
        // The region column has both a picture here and a text in displayText, so the two must use
        // the same test.
        case 10: return QVariant::fromValue(region::isInland(row.region) ? Mark::Inland : Mark::Abroad);
        case 14: return onOff(row.color);
        case 15: return onOff(row.duplex);
        case 16: return onOff(row.c4);
        default: return {};
    }
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= RegisterColumns::count)
        return {};
    // Has to follow the same rule as column 21 in displayText, which shows the time of sending on
    // this page and the time of adding elsewhere.
    if (section == RegisterColumns::dateColumn && page() == RegisterPage::Sent) return captions.transferredHeader;
    return captions.headers[size_t(section)];
}
