#pragma once

#include <QGroupBox>

class QLabel;
struct RegisterTotals;

// The totals box below the register (TotalPriceGroupBox): production, postage,
// net total, VAT and gross total of the checked mailings, each a right-aligned
// amount after "€".
class TotalsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TotalsBox(QWidget* parent = nullptr);

    void showTotals(const RegisterTotals& totals);

private:
    QLabel* addLine(int line, const char* captionKey, const char* objectName);

    QLabel* productionLabel;
    QLabel* postageLabel;
    QLabel* netLabel;
    QLabel* vatLabel;
    QLabel* grossLabel;
};
