#include "client/register/widgets/CostCentrePage.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int nameColumn = 0;
constexpr int markColumn = 1;

}  // namespace

CostCentrePage::CostCentrePage(QWidget* parent) : QWidget(parent) {
    setObjectName("AppMenuPageCostCentre");
    auto* column = new QVBoxLayout(this);
    grid = new QTableWidget(CostCentreTable::rows, 2, this);
    grid->setObjectName("CostCentreStringGrid");
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Kostenstellen-Bezeichnung"), QStringLiteral("Standard bei neuen Sendungen")});
    grid->horizontalHeader()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(markColumn, QHeaderView::ResizeToContents);
    grid->verticalHeader()->hide();
    // As tall as its rows: the named ones and one empty row for the next name.
    grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    grid->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    for (int row = 0; row < CostCentreTable::rows; ++row) {
        grid->setItem(row, nameColumn, new QTableWidgetItem);
        auto* mark = new QTableWidgetItem;
        mark->setFlags(Qt::ItemIsUserCheckable);
        mark->setCheckState(Qt::Unchecked);
        grid->setItem(row, markColumn, mark);
    }
    grid->installEventFilter(this);
    column->addWidget(grid);
    column->addStretch();
    connect(grid, &QTableWidget::cellClicked, this, &CostCentrePage::markClicked);
    connect(grid, &QTableWidget::cellChanged, this, [this](int, int column) {
        if (column == nameColumn) refreshMarks();
    });
}

void CostCentrePage::showTable(const CostCentreTable& table) {
    for (int row = 0; row < CostCentreTable::rows; ++row)
        grid->item(row, nameColumn)->setText(row < table.names.size() ? table.names[row] : QString());
    // Must follow the names, since each changed name runs refreshMarks. If row 3 were set first
    // while its name was still empty, writing row 0 would reset the default to -1.
    defaultRow = table.defaultRow;
    refreshMarks();
}

CostCentreTable CostCentrePage::table() const {
    CostCentreTable table;
    // Empty names are kept, so that defaultRow still points at the right entry.
    for (int row = 0; row < CostCentreTable::rows; ++row) table.names << grid->item(row, nameColumn)->text();
    table.defaultRow = defaultRow;
    return table;
}

void CostCentrePage::markClicked(int row, int column) {
    if (column != markColumn || grid->item(row, nameColumn)->text().isEmpty()) return;
    // The default row's mark takes the default away; any other makes it the only default.
    defaultRow = row == defaultRow ? -1 : row;
    refreshMarks();
}

void CostCentrePage::refreshMarks() {
    const QSignalBlocker blocker(grid);
    if (defaultRow >= 0 && grid->item(defaultRow, nameColumn)->text().isEmpty()) defaultRow = -1;
    int lastNamed = -1;
    for (int row = 0; row < CostCentreTable::rows; ++row)
        if (!grid->item(row, nameColumn)->text().isEmpty()) lastNamed = row;
    for (int row = 0; row < CostCentreTable::rows; ++row) {
        grid->setRowHidden(row, row > lastNamed + 1);
        QTableWidgetItem* mark = grid->item(row, markColumn);
        const bool named = !grid->item(row, nameColumn)->text().isEmpty();
        // A mark without a name cannot be set.
        mark->setFlags(named ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::ItemIsUserCheckable);
        mark->setCheckState(row == defaultRow ? Qt::Checked : Qt::Unchecked);
    }
}

bool CostCentrePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = grid->currentRow();
        if (key->key() == Qt::Key_Delete && grid->currentColumn() == nameColumn && row >= 0) {
            // The changed text emits cellChanged, so deleting the default's name also removes its
            // mark.
            grid->item(row, nameColumn)->setText({});
            return true;
        }
        // While a name is edited its editor has the keys; here Enter moves on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && row + 1 < grid->rowCount()) {
            grid->setCurrentCell(row + 1, grid->currentColumn());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
