#include "client/register/widgets/OptionCellMenus.h"

#include "client/base/Localisation.h"
#include "client/register/OptionCommands.h"
#include "client/register/RegisterDateTime.h"
#include "client/register/widgets/ProcessDateWindow.h"
#include "client/register/widgets/RegisterView.h"
#include "client/store/MailingTypes.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

#include <functional>
#include <vector>

namespace {

// One line of a menu that is still to be built. The command is only stored here and runs if the
// user picks the entry.
struct MenuEntry {
    QString caption;
    std::function<CommandOutcome()> command;
    bool current = false;  // the letter's value now: the entry shows a check mark
};

}  // namespace

OptionCellMenus::OptionCellMenus(RegisterView& view, Database& database, QString velmoraIni, OptionNotices notices,
                                 std::function<QDate()> latestProcessingDate,
                                 std::function<QStringList()> stationeryEntries)
    : QObject(&view),
      view(view),
      database(database),
      velmoraIni(std::move(velmoraIni)),
      notices(notices),
      latestProcessingDate(std::move(latestProcessingDate)),
      stationeryEntries(std::move(stationeryEntries)) {}

void OptionCellMenus::cellClicked(const RegisterRow& row, int column) {
    using namespace OptionCommands;
    const auto askBlankPages = [](const QString& question) -> std::optional<bool> {
        return Question::ask(QApplication::activeWindow(), question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    std::vector<MenuEntry> entries;
    QString menuName;
    switch (column) {
        case 14: return finishCommand(view, notices, toggleColour(database, row), {row.id});
        case 15: return finishCommand(view, notices, toggleDuplex(database, row, askBlankPages), {row.id});
        case 16: return finishCommand(view, notices, toggleC4(database, row), {row.id});
        case 10:
            menuName = QStringLiteral("RegionPopupMenu");
            entries = {{QStringLiteral("Deutschland"), [&] { return setRegion(database, row, false); },
                        region::isInland(row.region)},
                       {QStringLiteral("Ausland"), [&] { return setRegion(database, row, true); },
                        !region::isInland(row.region)}};
            break;
        case 12:
            menuName = QStringLiteral("CertifiedMailPopupMenu");
            entries.push_back(
                {QStringLiteral("Ohne"), [&] { return setCertifiedMail(database, row, 0); }, row.certifiedMail == 0});
            // Drop-in registered mail exists inland only; personal delivery is not offered.
            if (row.region != region::abroad)
                entries.push_back({QStringLiteral("Einwurf"), [&] { return setCertifiedMail(database, row, 1); },
                                   row.certifiedMail == 1});
            entries.push_back({QStringLiteral("Standard"), [&] { return setCertifiedMail(database, row, 2); },
                               row.certifiedMail == 2});
            break;
        case 13:
            menuName = QStringLiteral("PaymentFormPopupMenu");
            entries = {{QStringLiteral("Druck auf Normalpapier"), [&] { return setPaymentForm(database, row, 0); },
                        row.paymentForm == 0},
                       {QStringLiteral("Druck auf SEPA-Zahlschein(e)"),
                        [&] { return setPaymentForm(database, row, 2); }, row.paymentForm == 2}};
            break;
        case 9: {
            menuName = QStringLiteral("CostCentrePopupMenu");
            QStringList names{QStringLiteral("Ohne")};
            names += costcentres::fromStoredValue(profile::readString(velmoraIni, "userdata", "costcentre"));
            const QString current = row.costCentre.isEmpty() ? QStringLiteral("Ohne") : row.costCentre;
            for (const QString& name : names)
                entries.push_back({name, [&, name] { return setCostCentre(database, row, name); }, name == current});
            break;
        }
        case 8: {
            // A collection's stationery is refused before a menu opens.
            if (row.isCollection) return finishCommand(view, notices, setStationery(database, row, {}), {row.id});
            if (const QString warning = voidStationeryNotice(database, row); !warning.isEmpty())
                showUserNotice(warning);
            menuName = QStringLiteral("PaperPopupMenu");
            const QString current = row.paperName.isEmpty() ? QStringLiteral("Ohne") : row.paperName;
            for (const QString& name : stationeryEntries())
                entries.push_back({name, [&, name] { return setStationery(database, row, name); }, name == current});
            break;
        }
        case 11: {
            const qint32 id = row.id;
            auto* window = new ProcessDateWindow(
                row.processDateTime ? RegisterDateTime::date(row.processDateTime) : QDate(), latestProcessingDate(),
                [this, id](QDate date) { finishCommand(view, notices, setProcessDate(database, id, date), {id}); },
                &view);
            window->move(QCursor::pos());
            window->show();
            return;
        }
        default: return;
    }
    QMenu menu;
    menu.setObjectName(menuName);
    for (const MenuEntry& entry : entries) {
        const std::function<CommandOutcome()> command = entry.command;
        const qint32 id = row.id;
        QAction* action =
            menu.addAction(entry.caption, this, [this, command, id] { finishCommand(view, notices, command(), {id}); });
        action->setCheckable(true);
        action->setChecked(entry.current);
    }
    menu.exec(QCursor::pos());
}
