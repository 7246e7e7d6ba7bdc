#pragma once

#include "client/register/CostCentreSettings.h"

#include <QWidget>

class QTableWidget;

// The cost-centre page of the application menu (AppMenuPageCostCentre): a
// table of names with the mark of the default for new letters.
class CostCentrePage : public QWidget {
    Q_OBJECT
public:
    explicit CostCentrePage(QWidget* parent = nullptr);

    void showTable(const CostCentreTable& table);
    // The table as the user left it.
    CostCentreTable table() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void markClicked(int row, int column);
    void refreshMarks();

    QTableWidget* grid;
    int defaultRow = -1;
};
