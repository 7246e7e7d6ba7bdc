/*
 * Connects the save-postage button and the register's context menu with the combination and
 * separation of letters. Counting recipients updates the button's caption, font and colour. The
 * two combining commands first check for windows in the way, then gather recipients or checked
 * letters and hand them to the one CombineWindow, which does the rest. Separating runs directly
 * through CollectionCommands and reloads the register if something was written. pageSwitched()
 * enables or hides the controls as the page changes.
 */
#include "client/register/widgets/CollectionControls.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/register/CollectionCommands.h"
#include "client/register/CollectionQueries.h"
#include "client/register/RegisterModel.h"
#include "client/register/widgets/CombineWindow.h"
#include "client/register/widgets/RegisterSearchBar.h"
#include "client/register/widgets/RegisterView.h"
#include "client/store/DatabaseError.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>

namespace {

// For reading errors: they go to the log under a sentence that says what failed, and the user gets
// no message.
void logFailure(const QString& what, const std::exception& error) {
    Log::error(what + QStringLiteral(": ") + QString::fromUtf8(error.what()));
}

}  // namespace

// Each open window overwrites the text of the one before: with import and upload both open, the
// upload's text is returned. An unset callback is skipped, since calling an empty std::function
// would throw.
QString WindowsInTheWay::notice() const {
    QString text;
    if (importWindow && importWindow()) text = Localisation::text("client_text_close_import_assistant");
    if (recognitionWizard && recognitionWizard()) text = Localisation::text("client_text_close_recognize");
    if (uploadWindow && uploadWindow()) text = Localisation::text("client_text_close_transfer");
    return text;
}

// The view owns this object, and the main window is the parent of the combine window. The view,
// database and button are held as references and must outlive it.
CollectionControls::CollectionControls(RegisterView& view, Database& database, QPushButton& savePostageButton,
                                       WindowsInTheWay windowsInTheWay, QWidget* mainWindow)
    : QObject(&view),
      view(view),
      database(database),
      savePostageButton(savePostageButton),
      windowsInTheWay(std::move(windowsInTheWay)),
      window(new CombineWindow(view, database, mainWindow)) {
    auto* menu = new QMenu(&savePostageButton);
    menu->setObjectName("ImplodeSkinPopupMenu");
    automaticEntry = menu->addAction(Localisation::text("client_text_show_identical"), this,
                                     &CollectionControls::combineAutomatically);
    automaticEntry->setObjectName("ImplodeMenuButtonAutomatic");
    savePostageButton.setMenu(menu);

    // Being hidden, it takes no mouse clicks; a click() from code starts the recount.
    auto* recount = new QPushButton(savePostageButton.parentWidget());
    recount->setObjectName("ImplodeNotificationButton");
    recount->hide();
    connect(recount, &QPushButton::clicked, this, &CollectionControls::countCombinableRecipients);

    QMenu& registerMenu = view.contextMenu();
    registerMenu.addSeparator();
    combineEntry =
        registerMenu.addAction(Localisation::text("client_menue_combine"), this, &CollectionControls::combineChecked);
    combineEntry->setObjectName("ManuelImplodeMenuItem");
    separateEntry = registerMenu.addAction(QStringLiteral("Zusammengefasste Sendungen trennen"), this,
                                           &CollectionControls::separateChecked);
    separateEntry->setObjectName("SeparateCollectionsMenuItem");

    connect(&view, &RegisterView::collectionNoticeRequested, this, &CollectionControls::countCombinableRecipients);
    connect(&view, &RegisterView::pageSwitched, this, &CollectionControls::pageSwitched);
    connect(window, &CombineWindow::letterPreviewRequested, this, &CollectionControls::letterPreviewRequested);
    connect(window, &CombineWindow::previewHideRequested, this, &CollectionControls::previewHideRequested);
    // No signal comes for the page already shown, so the starting state is set here.
    pageSwitched();
}

void CollectionControls::pageSwitched() {
    const bool readyToSend = view.page() == RegisterPage::ReadyToSend;
    savePostageButton.setEnabled(readyToSend);
    combineEntry->setVisible(readyToSend);
    separateEntry->setVisible(readyToSend);
}

void CollectionControls::countCombinableRecipients() {
    // On other pages the caption keeps its last count.
    if (view.page() != RegisterPage::ReadyToSend) return;
    // Stays 0 when the query fails, so the button then looks as it does with nothing to combine.
    int count = 0;
    try {
        // The "::" picks the free function; without it the name would mean this method, which
        // takes no arguments.
        count = ::countCombinableRecipients(database, view.searchBar().search());
    } catch (const DatabaseError& error) {
        logFailure(QStringLiteral("Die Empfänger mit mehreren Sendungen konnten nicht gezählt werden"), error);
    }
    // A count of 3 appends " (3)" to both captions; 0 leaves them bare. The caption is built from
    // the text key each time, so old counts do not pile up.
    const QString suffix = count > 0 ? QStringLiteral(" (%1)").arg(count) : QString();
    savePostageButton.setText(Localisation::text("client_button_save_postage") + suffix);
    automaticEntry->setText(Localisation::text("client_text_show_identical") + suffix);
    QFont font = savePostageButton.font();
    font.setBold(count > 0);
    savePostageButton.setFont(font);
    // Red only while the button can be pressed: a locked window shows it greyed like its neighbours.
    // On the dark buttons of a dark theme a lighter red keeps it readable.
    const QPalette& usual = QApplication::palette();
    // Lightness runs from 0 to 255, so a button colour below 128 counts as dark.
    const QColor red = usual.color(QPalette::Button).lightness() < 128 ? QColor(0xff, 0x6e, 0x6e) : QColor(Qt::red);
    QPalette colours = savePostageButton.palette();
    // Both groups are set also when the count is 0, which takes back the red of an earlier count.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::ButtonText, count > 0 ? red : usual.color(group, QPalette::ButtonText));
    colours.setColor(QPalette::Disabled, QPalette::ButtonText, usual.color(QPalette::Disabled, QPalette::ButtonText));
    savePostageButton.setPalette(colours);
}

void CollectionControls::combineAutomatically() {
    if (const QString notice = windowsInTheWay.notice(); !notice.isEmpty()) return showUserNotice(notice);
    QStringList recipients;
    try {
        // Uses the register's current search, as the count does, so both cover the same letters.
        recipients = combinableRecipients(database, view.searchBar().search());
    } catch (const DatabaseError& error) {
        return logFailure(QStringLiteral("Die Empfänger mit mehreren Sendungen konnten nicht gelesen werden"), error);
    }
    // The count on the button may be out of date, so an empty result is met with a notice instead
    // of an empty window.
    if (recipients.isEmpty()) return showUserNotice(noCombinableRecipientsNotice());
    window->openForRecipients(recipients);
}

void CollectionControls::combineChecked() {
    if (const QString notice = windowsInTheWay.notice(); !notice.isEmpty()) return showUserNotice(notice);
    const QList<RegisterRow> checked = view.model().checkedRows();
    // An empty refusal means that the checked rows may be combined; otherwise its text tells the
    // user why not.
    if (const QString refusal = CollectionCommands::manualCombinationRefusal(checked); !refusal.isEmpty())
        return showUserNotice(refusal);
    QList<qint32> ids;
    for (const RegisterRow& row : checked) ids << row.id;
    window->openForLetters(ids);
}

void CollectionControls::separateChecked() {
    // Passed into the command, which puts the question text together itself and asks through this
    // callback.
    const auto confirm = [](const QString& question) {
        return Question::ask(QApplication::activeWindow(), question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    const CommandOutcome outcome =
        CollectionCommands::separateCollections(database, view.model().checkedRows(), confirm);
    // The three checks are independent: a failure and a notice can both be shown, and the reload
    // depends on "written" alone.
    if (!outcome.stored) showUserNotice(outcome.stored.message());
    if (!outcome.notice.isEmpty()) showUserNotice(outcome.notice);
    if (outcome.written) view.loadRegister();
}
