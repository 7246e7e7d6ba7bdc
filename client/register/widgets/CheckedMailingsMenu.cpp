/*
 * Fills a button's popup menu with the option changes and the deletion for the checked mailings.
 * The menu is rebuilt each time it is about to show, from the page shown, the cost centres in the
 * ini file, the stationery entries and a fixed table of submenus. Each option entry reads the
 * checked rows when it is triggered, passes them to OptionCommands and gives the result to
 * finishCommand(). Both ways of deleting meet in deleteMailingsAfterQuestion(), which asks,
 * deletes and reloads the register.
 */
#include "client/register/widgets/CheckedMailingsMenu.h"

#include "client/base/Localisation.h"
#include "client/register/OptionCommands.h"
#include "client/register/RegisterDeletion.h"
#include "client/register/RegisterModel.h"
#include "client/register/widgets/ProcessDateWindow.h"
#include "client/register/widgets/RegisterView.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPushButton>

namespace {

// The entries of one submenu: caption (a "~" caption names a text key) and the value written.
struct Choice {
    const char* caption;
    int value;
};

// One row of the table below: buildMenu() makes a submenu of it whose entries all write to the
// same column.
struct Submenu {
    const char* caption;
    BulkColumn column;
    QList<Choice> choices;
};

// Drop-in for personal delivery and the domestic payment form are not offered.
const QList<Submenu> submenus = {
    // Captioned as the register's column it changes.
    {"~client_header_dispatch",
     BulkColumn::Region,
     {{"~client_menue_region_inland", 1}, {"~client_menue_region_foreign", 2}}},
    {"~client_menue_rl",
     BulkColumn::CertifiedMail,
     {{"~client_menue_rl_without", 0}, {"~client_menue_rl_mailing", 1}, {"~client_menue_rl_standard", 2}}},
    {"~client_menue_pf", BulkColumn::PaymentForm, {{"~client_menue_pf_plain", 0}, {"~client_menue_pf_sepa", 2}}},
    {"~client_menue_color", BulkColumn::Color, {{"~client_menue_color_bw", 0}, {"~client_menue_color_4c", 1}}},
    {"~client_menue_printmode",
     BulkColumn::Duplex,
     {{"~client_menue_printmode_simplex", 0}, {"~client_menue_printmode_duplex", 1}}},
    {"~client_menue_envelope", BulkColumn::C4, {{"DIN lang (bis acht Bögen)", 0}, {"~client_menue_envelope_c4", 1}}},
};

}  // namespace

// The view is the QObject parent, so this object goes with it, while the menu belongs to the
// button. The view and the database are held by reference and must outlive this object.
CheckedMailingsMenu::CheckedMailingsMenu(RegisterView& view, Database& database, QString velmoraIni,
                                         QPushButton& button, OptionNotices notices,
                                         std::function<QDate()> latestProcessingDate,
                                         std::function<QStringList()> stationeryEntries, std::function<void()> deleted)
    : QObject(&view),
      view(view),
      database(database),
      velmoraIni(std::move(velmoraIni)),
      menu(new QMenu(&button)),
      notices(notices),
      latestProcessingDate(std::move(latestProcessingDate)),
      stationeryEntries(std::move(stationeryEntries)),
      deleted(std::move(deleted)) {
    menu->setObjectName("ChangeOptionPopupMenu");
    button.setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &CheckedMailingsMenu::buildMenu);
}

// Built at every opening: the cost centres may have changed meanwhile.
void CheckedMailingsMenu::buildMenu() {
    // Clearing removes the actions. Of the old submenus the direct children are enough to delete,
    // as the nested ones are children of the "options" menu and go with it.
    menu->clear();
    // The submenus of the last opening are children of the menu, not actions.
    qDeleteAll(menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    QMenu* options = menu->addMenu(Localisation::text("client_menue_change_options"));
    options->setObjectName("ChangeOptionMenuItem");
    // On the other pages the submenu is hidden and the deletion entry stays.
    options->menuAction()->setVisible(view.model().page() == RegisterPage::ReadyToSend);
    const QStringList costCentres =
        costcentres::fromStoredValue(profile::readString(velmoraIni, "userdata", "costcentre"));
    // Without cost centres the submenu is left out, since "Ohne" would be its sole entry.
    if (!costCentres.isEmpty()) {
        QMenu* costCentreMenu = options->addMenu(QStringLiteral("Kostenstelle"));
        for (const QString& name : QStringList{QStringLiteral("Ohne")} + costCentres) {
            // The name is captured by value because the loop variable is gone when the entry is
            // triggered. The rows are fetched at that moment too, not when the menu is built.
            costCentreMenu->addAction(name, this, [this, name] {
                finishCommand(
                    view, notices,
                    OptionCommands::setCostCentreOfCheckedMailings(database, view.model().checkedRows(), name));
            });
        }
    }
    QMenu* stationeryMenu = options->addMenu(QStringLiteral("Briefpapier"));
    for (const QString& name : stationeryEntries()) {
        stationeryMenu->addAction(name, this, [this, name] {
            finishCommand(view, notices,
                          OptionCommands::setStationeryOfCheckedMailings(database, view.model().checkedRows(), name));
        });
    }
    for (const Submenu& submenu : submenus) {
        QMenu* entries = options->addMenu(Localisation::translateMarked(submenu.caption));
        for (const Choice& choice : submenu.choices) {
            // Copied out of the table so that the entry's lambda carries its own column and value:
            // the colour submenu's second entry, for example, writes 1 to BulkColumn::Color.
            const BulkColumn column = submenu.column;
            const int value = choice.value;
            entries->addAction(
                Localisation::translateMarked(QString::fromUtf8(choice.caption)), this, [this, column, value] {
                    finishCommand(
                        view, notices,
                        OptionCommands::changeCheckedMailings(database, view.model().checkedRows(), column, value));
                });
        }
    }
    options->addAction(QStringLiteral("Einlieferungsdatum festlegen"), this, [this] {
        // The latest date is asked for at the click. The command runs when the window calls back
        // with a date, on the rows checked at that time.
        auto* window = new ProcessDateWindow(
            QDate::currentDate(), latestProcessingDate(),
            [this](QDate date) {
                finishCommand(
                    view, notices,
                    OptionCommands::setProcessDateOfCheckedMailings(database, view.model().checkedRows(), date));
            },
            &view);
        // A third of its size left of and above the pointer.
        window->move(QCursor::pos() - QPoint(window->sizeHint().width() / 3, window->sizeHint().height() / 3));
        window->show();
    });
    menu->addAction(Localisation::text("client_menue_delete"), this, &CheckedMailingsMenu::deleteChecked);
}

void CheckedMailingsMenu::deleteFocused() {
    const qint32 id = view.focusedMailingId();
    // An id of 0 or below means that no mailing has the focus, and then nothing is asked.
    if (id > 0) deleteMailingsAfterQuestion({id}, Localisation::text("client_text_delete_letter"));
}

void CheckedMailingsMenu::deleteChecked() {
    QList<qint64> ids;
    // The ids are collected before the question, so what is deleted is what was checked when the
    // question was put.
    for (const RegisterRow& row : view.model().checkedRows()) ids << row.id;
    if (ids.isEmpty()) return showUserNotice(Localisation::text("client_text_check_letter"));
    // One mailing gets the singular text; three get the plural text with "3" filled in.
    deleteMailingsAfterQuestion(
        ids, ids.size() == 1 ? Localisation::text("client_text_delete_letter")
                             : Localisation::format("client_text_delete_letters", {QString::number(ids.size())}));
}

void CheckedMailingsMenu::deleteMailingsAfterQuestion(const QList<qint64>& ids, const QString& question) {
    // Any answer other than Yes ends here, with no deletion and no reload.
    if (Question::ask(QApplication::activeWindow(), question, QMessageBox::Yes | QMessageBox::Abort) !=
        QMessageBox::Yes)
        return;
    // The else belongs to the failed outcome: a refusal shows its message, a success runs the
    // callback if one was given.
    if (const Outcome outcome = deleteRegisterMailings(database, ids); !outcome)
        showUserNotice(outcome.message());
    else if (deleted)
        deleted();
    // Reloaded after a failure as well, so the register shows what the database holds.
    view.loadRegister();
}
