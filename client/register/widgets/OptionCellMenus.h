#pragma once

#include "client/register/widgets/OptionNoticeWindow.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class Database;
class RegisterView;
struct RegisterRow;

// The answer to a click on an option cell of the ready-to-send page: colour,
// duplex and envelope flip at once; region, registered mail, payment form and
// cost centre open the cell's small menu at the pointer (RegionPopupMenu,
// CertifiedMailPopupMenu, PaymentFormPopupMenu, CostCentrePopupMenu), the
// processing date its window. Each
// command writes, tells the user what the rules say and reloads the register.
class OptionCellMenus : public QObject {
    Q_OBJECT
public:
    // velmoraIni gives the defined cost centres; latestProcessingDate the last
    // date the processing date window offers.
    // stationeryEntries gives the entries of the stationery menu as last built.
    OptionCellMenus(RegisterView& view, Database& database, QString velmoraIni, OptionNotices notices,
                    std::function<QDate()> latestProcessingDate, std::function<QStringList()> stationeryEntries);

    void cellClicked(const RegisterRow& row, int column);

private:
    RegisterView& view;
    Database& database;
    QString velmoraIni;
    OptionNotices notices;
    std::function<QDate()> latestProcessingDate;
    std::function<QStringList()> stationeryEntries;
};
