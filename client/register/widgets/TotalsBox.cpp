/*
 * Lays out five caption, currency and amount lines in a grid and later fills in the amounts. It
 * computes and formats nothing: showTotals puts the texts it receives into the labels that addLine
 * returned.
 */
#include "client/register/widgets/TotalsBox.h"

#include "client/register/RegisterTotals.h"

#include <QGridLayout>
#include <QLabel>

TotalsBox::TotalsBox(QWidget* parent) : QGroupBox(parent) {
    setObjectName("TotalPriceGroupBox");
    // The constructor argument installs the grid as this box's layout, where addLine fetches it
    // again; it must therefore exist before the first addLine call, and its type makes the cast
    // there valid.
    new QGridLayout(this);
    productionLabel = addLine(0, "~client_label_production", "NetLabel");
    postageLabel = addLine(1, "~client_label_postage", "PostageLabel");
    netLabel = addLine(2, "~client_label_total_net", "EndNetLabel");
    vatLabel = addLine(3, "~client_label_vat", "VatLabel");
    grossLabel = addLine(4, "~client_label_total_gross", "EndGrossLabel");
}

QLabel* TotalsBox::addLine(int line, const char* captionKey, const char* objectName) {
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addWidget(new QLabel(captionKey, this), line, 0);
    grid->addWidget(new QLabel(QStringLiteral("€"), this), line, 1);
    auto* amount = new QLabel(this);
    amount->setObjectName(objectName);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(amount, line, 2);
    return amount;
}

void TotalsBox::showTotals(const RegisterTotals& totals) {
    setTitle(totals.caption);
    productionLabel->setText(totals.production);
    postageLabel->setText(totals.postage);
    netLabel->setText(totals.net);
    vatLabel->setText(totals.vat);
    grossLabel->setText(totals.gross);
}
