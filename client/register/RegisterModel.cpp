#include "client/register/RegisterModel.h"

#include "client/base/Localisation.h"
#include "client/register/RegisterColumns.h"
#include "client/register/RegisterDateTime.h"
#include "client/store/MailingTypes.h"

#include <QColor>

#include <algorithm>
#include <utility>

namespace {

QString shortDate(qint64 value) { return RegisterDateTime::date(value).toString(Localisation::dateFormat()); }

QString shortDateAndLongTime(qint64 value) {
    if (value == 0) return {};
    return shortDate(value) + u' ' + RegisterDateTime::time(value).toString(Localisation::timeFormat(false));
}

// "€ " and the euro amount with three decimals and a decimal comma, whatever the locale.
QString money(double cents) { return QStringLiteral("€ ") + QString::number(cents / 100, 'f', 3).replace(u'.', u','); }

}  // namespace

RegisterModel::Captions::Captions() {
    const char* const registeredMailKeys[] = {"client_menue_rl_without", "client_menue_rl_mailing",
                                              "client_menue_rl_standard", "client_menue_rl_personally"};
    for (size_t variant = 0; variant < registeredMail.size(); ++variant)
        registeredMail[variant] = Localisation::text(registeredMailKeys[variant]);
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
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, RegisterColumns::count - 1));
}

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

void RegisterModel::load(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings) {
    RegisterRows rows;
    try {
        rows = loadRegisterRows(database, input, settings);
    } catch (...) {
        showRows({}, input.page);
        throw;
    }
    showRows(std::move(rows), input.page);
}

void RegisterModel::showRows(RegisterRows rows, RegisterPage page) {
    beginResetModel();
    registerRows = std::move(rows);
    shownPage = page;
    order = sortedRowOrder(registerRows, sort, shownPage);
    collectGridPrices();
    linesShown = {};
    for (const RegisterRow& row : registerRows) countRecipientLines(row, 1);
    endResetModel();
}

RegisterModel::GridPrices RegisterModel::pricesOf(const RegisterRow& row) {
    return {row.production, row.postage, row.selected && row.canceledDateTime == 0};
}

void RegisterModel::collectGridPrices() {
    gridPrices.resize(order.size());
    for (size_t position = 0; position < order.size(); ++position)
        gridPrices[position] = pricesOf(registerRows[size_t(order[position])]);
}

void RegisterModel::countRecipientLines(const RegisterRow& row, int change) {
    for (int line = 4; line <= RegisterRow::recipientLineCount; ++line)
        if (!row.recipientLine(line).isEmpty()) linesShown[size_t(line - 4)] += change;
}

RegisterRows::const_iterator RegisterModel::rowOfMailing(qint32 id) const {
    const auto found = std::lower_bound(registerRows.begin(), registerRows.end(), id,
                                        [](const RegisterRow& row, qint32 id) { return row.id < id; });
    return found != registerRows.end() && found->id == id ? found : registerRows.end();
}

void RegisterModel::refreshMailings(Database& database, const RegisterLoadInput& input,
                                    const ServiceSettingsValues& settings, const QList<qint32>& ids) {
    RegisterRows fresh = loadRegisterRows(database, input, settings, ids);
    for (const qint32 id : ids) {
        const auto listed = rowOfMailing(id);
        const auto read =
            std::find_if(fresh.begin(), fresh.end(), [id](const RegisterRow& row) { return row.id == id; });
        if (listed != registerRows.end() && read != fresh.end())
            updateListedRow(size_t(listed - registerRows.begin()), std::move(*read));
        else if (listed != registerRows.end())
            dropListedRow(size_t(listed - registerRows.begin()));
        else if (read != fresh.end())
            addListedRow(std::move(*read));
    }
}

void RegisterModel::setAllMarks(bool marked) {
    for (RegisterRow& row : registerRows) row.selected = marked;
    collectGridPrices();
    if (rowCount() == 0) return;
    emit dataChanged(index(0, RegisterColumns::mark), index(rowCount() - 1, RegisterColumns::mark));
    if (sort.column == RegisterColumns::mark) sortRows();
}

int RegisterModel::sortedPosition(size_t index, int without) const {
    const RegisterRow& placed = registerRows[index];
    // Binary search over the shown rows, leaving out the one at `without`.
    int low = 0;
    int high = int(order.size()) - (without >= 0 ? 1 : 0);
    while (low < high) {
        const int middle = (low + high) / 2;
        const int shown = without >= 0 && middle >= without ? middle + 1 : middle;
        if (sortsBefore(registerRows[size_t(order[size_t(shown)])], placed, sort, shownPage))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void RegisterModel::updateListedRow(size_t index, RegisterRow row) {
    const int from = int(std::find(order.begin(), order.end(), int(index)) - order.begin());
    countRecipientLines(registerRows[index], -1);
    countRecipientLines(row, 1);
    registerRows[index] = std::move(row);
    const int to = sortedPosition(index, from);
    if (to != from) {
        // Qt names the destination as the position before which the row goes.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        order.erase(order.begin() + from);
        order.insert(order.begin() + to, int(index));
        gridPrices.erase(gridPrices.begin() + from);
        gridPrices.insert(gridPrices.begin() + to, GridPrices());
        endMoveRows();
    }
    gridPrices[size_t(to)] = pricesOf(registerRows[index]);
    emit dataChanged(this->index(to, 0), this->index(to, RegisterColumns::count - 1));
}

void RegisterModel::dropListedRow(size_t index) {
    const int position = int(std::find(order.begin(), order.end(), int(index)) - order.begin());
    beginRemoveRows({}, position, position);
    order.erase(order.begin() + position);
    gridPrices.erase(gridPrices.begin() + position);
    countRecipientLines(registerRows[index], -1);
    registerRows.erase(registerRows.begin() + qsizetype(index));
    for (int& shown : order)
        if (shown > int(index)) --shown;
    endRemoveRows();
}

void RegisterModel::addListedRow(RegisterRow row) {
    // The rows stay in the order of their ids, as a load reads them.
    const auto place = std::lower_bound(registerRows.begin(), registerRows.end(), row.id,
                                        [](const RegisterRow& listed, qint32 id) { return listed.id < id; });
    const size_t index = size_t(place - registerRows.begin());
    for (int& shown : order)
        if (shown >= int(index)) ++shown;
    countRecipientLines(row, 1);
    registerRows.insert(place, std::move(row));
    const int position = sortedPosition(index, -1);
    beginInsertRows({}, position, position);
    order.insert(order.begin() + position, int(index));
    gridPrices.insert(gridPrices.begin() + position, pricesOf(registerRows[index]));
    endInsertRows();
}

void RegisterModel::sortRows() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> previousOrder = std::exchange(order, sortedRowOrder(registerRows, sort, shownPage));
    collectGridPrices();
    std::vector<int> newPosition(order.size());  // by index in registerRows
    for (size_t position = 0; position < order.size(); ++position) newPosition[size_t(order[position])] = int(position);
    // Views keep their current row and selection on the same mailing.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& index : before)
        after << createIndex(newPosition[size_t(previousOrder[size_t(index.row())])], index.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QList<qint32> RegisterModel::mailingIds() const {
    QList<qint32> ids;
    ids.reserve(rowCount());
    for (const int index : order) ids << registerRows[size_t(index)].id;
    return ids;
}

const RegisterRow* RegisterModel::findMailing(qint32 id) const {
    const auto found = rowOfMailing(id);
    return found != registerRows.end() ? &*found : nullptr;
}

QList<RegisterRow> RegisterModel::checkedRows() const {
    QList<RegisterRow> rows;
    for (int position = 0; position < rowCount(); ++position)
        if (row(position).selected) rows << row(position);
    return rows;
}

int RegisterModel::rowToRefocus(int previousRow, qint32 previousId) const {
    if (previousRow < 0) return -1;
    for (int position = 0; position < rowCount(); ++position)
        if (row(position).id == previousId) return position;
    return previousRow < rowCount() ? previousRow : -1;
}

int RegisterModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(registerRows.size()); }

int RegisterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RegisterColumns::count;
}

QVariant RegisterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const RegisterRow& row = this->row(index.row());
    switch (role) {
        case Qt::DisplayRole: return displayText(row, index.row(), index.column());
        case markRole: return mark(row, index.column());
        // A cancelled order is shown greyed: it was not sent and costs nothing.
        case Qt::ForegroundRole: return row.canceledDateTime == 0 ? QVariant() : QVariant(QColor(Qt::gray));
        case Qt::ToolTipRole: return toolTip(row, index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(RegisterColumns::table[size_t(index.column())].centred
                                           ? Qt::Alignment(Qt::AlignCenter)
                                           : Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
    }
}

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
        case 21: return shortDateAndLongTime(shownPage == RegisterPage::Sent ? row.sentDateTime : row.addDateTime);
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
    if (section == RegisterColumns::dateColumn && shownPage == RegisterPage::Sent) return captions.transferredHeader;
    return captions.headers[size_t(section)];
}
