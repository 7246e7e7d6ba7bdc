/*
 * Builds the settings menu and carries its values between the pages and Velmora.ini. The list and
 * the stacked widget run in parallel by index, so choosing a row shows the page of the same
 * number. showStoredSettings fills pages from the stored settings and sets settingsShown, which
 * save and writeLoginData check before they write. The write helpers collect failures in
 * unwritten, and tellUnwrittenSettings turns however many there are into one notice. Passwords are
 * first saved under the consent already given, and a refused save leads to a question and a second
 * try.
 */
#include "client/app/ApplicationMenu.h"

#include "client/app/InfoPage.h"
#include "client/app/LoginDataPage.h"
#include "client/app/ProxyPage.h"
#include "client/archive/widgets/ArchivePage.h"
#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/intake/widgets/HotFolderPage.h"
#include "client/operations/Installation.h"
#include "client/register/CostCentreSettings.h"
#include "client/register/StationerySettings.h"
#include "client/register/widgets/CostCentrePage.h"
#include "client/register/widgets/StationeryPage.h"
#include "client/service/NetworkSettings.h"
#include "client/service/StoredLoginData.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"
#include "common/ProfileFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Items of the menu, in menu order.
const char* const menuItems[] = {
    "~client_header_language_select", "~client_menue_login", "~client_menue_archive", "~client_menue_hotfolder",
    "~client_menue_stationery",       "Kostenstelle(n)",     "~client_menue_proxy",   "~client_menue_info",
    "~client_header_diagnostic"};
// Each value is at once an index into menuItems, a row of the list and an index of the stack, so
// both declarations must keep the same order. Login, for example, is 1: the second text, the
// second row and the second page. A new page needs an entry at the same position in each.
enum MenuItem { Language, Login, Archive, HotFolder, Stationery, CostCentres, Proxy, Info, Diagnostics };

// The widest a settings page grows, in average characters of its font.
constexpr int formCharacters = 100;

}  // namespace

// First gives each menu text an empty page, so that every index exists, then swaps in the real
// pages one at a time. Pages may therefore be placed in any order, and an index without a real
// page, such as Diagnostics, keeps its empty one.
ApplicationMenu::ApplicationMenu(Installation& installation, QWidget* parent)
    : QWidget(parent), installation(installation) {
    auto* row = new QHBoxLayout(this);
    items = new QListWidget(this);
    items->setObjectName("AppMenu");
    items->setFixedWidth(160);
    pages = new QStackedWidget(this);
    for (const char* item : menuItems) {
        items->addItem(QString::fromUtf8(item));
        pages->addWidget(new QWidget(pages));
    }
    const FolderLayout& folders = installation.folders();
    placePage(Language, buildLanguagePage());
    loginDataPage = new LoginDataPage(pages);
    placePage(Login, loginDataPage);
    // The member has to be reached through this: inside the lambda the bare name would mean the
    // constructor's parameter, which is not captured. The address is read at the click, not when
    // the menu is built.
    connect(loginDataPage, &LoginDataPage::forgottenPasswordRequested, this,
            [this] { emit webPageRequested(QUrl(this->installation.provider().lostPasswordUrl)); });
    archivePage = new ArchivePage(folders.velmoraIni(), pages);
    placePage(Archive, archivePage);
    // The page reads the folder layout only when its button is pressed.
    placePage(HotFolder, new HotFolderPage(folders, pages));
    stationeryPage = new StationeryPage(pages);
    placePage(Stationery, stationeryPage);
    costCentrePage = new CostCentrePage(pages);
    placePage(CostCentres, costCentrePage);
    proxyPage = new ProxyPage(pages);
    placePage(Proxy, proxyPage);
    // The proxy page is filled here rather than in showStoredSettings, which is why save can write
    // it even while settingsShown is still false.
    proxyPage->showSettings(installation.proxySettingsInUse());
    // This page takes a callback where the login page has a signal; both end in webPageRequested.
    placePage(Info, new InfoPage(
                        folders.programFolder, [this](const QUrl& url) { emit webPageRequested(url); }, pages));
    // The language and diagnostics pages are not offered; the language page stays
    // the initially active one.
    items->item(Language)->setHidden(true);
    items->item(Diagnostics)->setHidden(true);
    // Must be connected before showFirstPage below, or the first row would be highlighted without
    // its page coming to the front.
    connect(items, &QListWidget::currentRowChanged, pages, &QStackedWidget::setCurrentIndex);
    // The one way to save: the button closes the menu, and closing writes every page.
    auto* saveButton = new QPushButton("~client_button_save_settings", this);
    saveButton->setObjectName("AppMenuSaveButton");
    saveButton->setDefault(true);
    // The click writes nothing itself. The window answers closeRequested by releasing its menu
    // button, and that button's handler calls save.
    connect(saveButton, &QPushButton::clicked, this, &ApplicationMenu::closeRequested);
    auto* menuColumn = new QVBoxLayout;
    menuColumn->addWidget(items, 1);
    menuColumn->addWidget(saveButton);
    row->addLayout(menuColumn);
    row->addWidget(pages, 1);
    showFirstPage();
}

// Walks down to the first item that is not hidden. On the first call no row is current, row 0
// (Language) is hidden, so row 1 (Login) is chosen. When an offered item is current already,
// selection and keyboard focus stay as they are.
void ApplicationMenu::showFirstPage() {
    const QListWidgetItem* current = items->currentItem();
    if (current && !current->isHidden()) return;
    for (int item = 0; item < items->count(); ++item) {
        if (items->item(item)->isHidden()) continue;
        items->setCurrentRow(item);
        break;
    }
    items->setFocus();
}

// Keeps the stack's numbering intact. Placing Archive (2) deletes page 2, which moves the later
// pages down by one, and inserting at 2 moves them up again, so Diagnostics goes from 8 to 7 and
// back to 8. The item must already have a page at its index.
void ApplicationMenu::placePage(int item, QWidget* page) {
    // The menu item's placeholder page gives way to the real one.
    delete pages->widget(item);
    // A form reads best in a column of a readable width; the information page is a document.
    if (item != Info) page->setMaximumWidth(page->fontMetrics().averageCharWidth() * formCharacters);
    pages->insertWidget(item, page);
}

QWidget* ApplicationMenu::buildLanguagePage() {
    auto* page = new QWidget(pages);
    auto* column = new QVBoxLayout(page);
    column->addWidget(new QLabel("~client_text_language_select", page));
    languageList = new QListWidget(page);
    languageList->setObjectName("ChooseLanguageListBox");
    column->addWidget(languageList);
    auto* saveButton = new QPushButton("~client_button_save_settings", page);
    column->addWidget(saveButton);
    connect(saveButton, &QPushButton::clicked, this, &ApplicationMenu::saveLanguage);
    return page;
}

// Each item's present text is the input of its own translation. The language list is emptied
// first, so a repeated call doesn't add the entries twice, and the code is kept as item data
// because the visible text also holds the name.
void ApplicationMenu::retranslate() {
    for (int i = 0; i < items->count(); ++i)
        items->item(i)->setText(Localisation::translateMarked(items->item(i)->text()));
    languageList->clear();
    for (const LanguageEntry& entry : Localisation::languages()) {
        auto* item = new QListWidgetItem(entry.displayName + " (" + entry.code + ")", languageList);
        item->setData(Qt::UserRole, entry.code);
        if (entry.code == Localisation::language()) languageList->setCurrentItem(item);
    }
}

// Needs an open register according to the class's contract. The flag is set last, once the pages
// are filled, because from then on closing the menu writes them back. The stationery page is not
// filled here.
void ApplicationMenu::showStoredSettings() {
    const QString ini = installation.folders().velmoraIni();
    loginDataPage->showLoginData(installation.storedLogin());
    loginDataPage->showPasswordPlace(storedlogin::passwordPlace(ini), ini);
    costCentrePage->showTable(CostCentreTable::load(ini));
    archivePage->load(QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName());
    settingsShown = true;
}

// Writes step by step and lets no failure stop the next step: each one adds its error to
// unwritten, and the user is told once at the end. If both the proxy and the stationery settings
// fail, for example, the list holds two errors but one notice appears.
void ApplicationMenu::save() {
    saveProxySettings();
    // Pages not yet filled from the stored settings would write empty values over them.
    if (settingsShown) {
        const QString ini = installation.folders().velmoraIni();
        QString error;
        // The signal passes on what saveStationerySettings returns, before the error is looked at,
        // so listeners go on with the page's settings even after a failed write.
        emit stationerySaved(saveStationerySettings(ini, stationeryPage->panels(), &error));
        if (!error.isEmpty()) unwritten << error;
        saveCostCentres();
        // The same string serves both calls; without clearing it, a stationery error would be
        // counted again as one of the archive page.
        error.clear();
        archivePage->save(&error);
        if (!error.isEmpty()) unwritten << error;
        writeLoginData(loginDataPage->loginData());
    }
    tellUnwrittenSettings();
}

void ApplicationMenu::keepUnwritten(const profile::WriteError& error) {
    Log::error(QString::fromUtf8(error.what()));
    unwritten << QString::fromUtf8(error.what());
}

// The texts collected are not shown, only the file's name. The list is emptied before the notice
// so that the next save starts without old errors.
void ApplicationMenu::tellUnwrittenSettings() {
    if (unwritten.isEmpty()) return;
    unwritten.clear();
    showUserNotice(Localisation::format("client_error_settings_not_saved", {installation.folders().velmoraIni()}));
}

// For login data that arrive outside save: the notice about a failed write has to follow at once,
// since no later step would give it.
void ApplicationMenu::saveLoginData(const LoginData& login) {
    writeLoginData(login);
    tellUnwrittenSettings();
}

// Three ways lead out without loginDataSaved: the stored settings were not shown yet, the password
// is not storable, or the user refuses the file. A write error is not one of them: it is noted and
// the signal still goes out.
void ApplicationMenu::writeLoginData(const LoginData& login) {
    if (!settingsShown) return;
    if (!storedlogin::isStorable(login.password)) {
        showUserNotice(Localisation::text("client_error_password_not_storable"));
        return;
    }
    const QString ini = installation.folders().velmoraIni();
    try {
        const auto save = [&](FileFallback fallback) {
            return storedlogin::save(ini, login, installation.keyring(), fallback);
        };
        // A password the user let into the file before stays there without a new question.
        const FileFallback earlier = fallbackAgreedBefore(storedlogin::passwordPlace(ini));
        // The order of evaluation carries the logic. If the first save succeeds, nothing is asked.
        // If it returns false, the question comes, and only Yes leads to a second save with the
        // file allowed. No, or a second false, leaves the method.
        if (!save(earlier) && !(passwordIntoFileAgreed() && save(FileFallback::Allowed))) return;
    } catch (const profile::WriteError& error) {
        // The window goes on with the login data entered; the user hears that they were not kept.
        keepUnwritten(error);
    }
    // Read again from the file, because the save may have moved the password from one place to the
    // other.
    loginDataPage->showPasswordPlace(storedlogin::passwordPlace(ini), ini);
    emit loginDataSaved(login);
}

FileFallback ApplicationMenu::fallbackAgreedBefore(PasswordPlace place) {
    return place == PasswordPlace::File ? FileFallback::Allowed : FileFallback::Refused;
}

// No is the preselected button, so confirming without reading does not put the password into the
// file.
bool ApplicationMenu::passwordIntoFileAgreed() {
    return Question::ask(this, Localisation::text("client_question_password_in_file"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Row -1 (no selection) and row 0 both give an empty code, row 2 gives the code of the third
// entry. This runs from its own button and not from save, so it reports a failed write itself and
// then leaves without the success notice.
void ApplicationMenu::saveLanguage() {
    // The first entry and no selection both mean: the provider's language.
    const int row = languageList->currentRow();
    const QString code = row > 0 ? languageList->item(row)->data(Qt::UserRole).toString() : QString();
    try {
        profile::writeString(installation.folders().velmoraIni(), "settings", "lang", code);
    } catch (const profile::WriteError& error) {
        keepUnwritten(error);
        tellUnwrittenSettings();
        return;
    }
    showUserNotice(Localisation::text("client_text_language_save"));
}

// Returns early on values the page rejects; the other pages are still saved by the caller.
void ApplicationMenu::saveProxySettings() {
    // Values that cannot work are shown beside their field and not stored.
    if (!proxyPage->checkEnteredValues()) return;
    try {
        const auto save = [&](FileFallback fallback) {
            return installation.networkSettings().save(proxyPage->settings(), fallback);
        };
        // An empty result means that nothing was stored under the consent given so far. Only then
        // is the user asked, and after a No the page keeps what was entered.
        std::optional<ProxyChoice> saved =
            save(fallbackAgreedBefore(ProxySettings::passwordPlace(installation.folders().velmoraIni())));
        if (!saved && passwordIntoFileAgreed()) saved = save(FileFallback::Allowed);
        // The page then shows the settings in use as the save reports them, which need not be the
        // text entered.
        if (saved) proxyPage->showSettings(saved->inUse);
    } catch (const profile::WriteError& error) {
        keepUnwritten(error);
    }
}

// Check, display and file work on the same table object, so what the page shows afterwards is what
// goes to the file. The signal is sent after a failed write too, so the register follows the page.
void ApplicationMenu::saveCostCentres() {
    CostCentreTable table = costCentrePage->table();
    for (const QString& message : costCentreCorrectionMessages(validateCostCentres(table.names)))
        showUserNotice(message);
    costCentrePage->showTable(table);
    try {
        table.save(installation.folders().velmoraIni());
    } catch (const profile::WriteError& error) {
        keepUnwritten(error);
    }
    emit costCentresSaved();
}
