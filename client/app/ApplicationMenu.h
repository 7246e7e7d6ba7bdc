#pragma once

#include "client/service/StoredPassword.h"

#include "client/register/StationerySettings.h"
#include "common/LoginData.h"
#include "common/ProfileFile.h"

#include <QWidget>

class ArchivePage;
class CostCentrePage;
class Installation;
class LoginDataPage;
class ProxyPage;
class QListWidget;
class QStackedWidget;
class StationeryPage;

// The application menu: a list of settings pages beside the page shown
// (language, login data, archive, hot folder, stationery, cost centres,
// proxy, information). Closing the menu keeps what its pages show: each page
// that was filled from the stored settings is written back, and the window
// hears what changed through the signals.
class ApplicationMenu : public QWidget {
    Q_OBJECT
public:
    ApplicationMenu(Installation& installation, QWidget* parent);

    // Fills the pages that show the register's settings, once the register is
    // open: until then closing the menu writes none of them.
    void showStoredSettings();
    // Writes the pages (the menu closes). When Velmora.ini cannot be written
    // the user is told once, with the file's name.
    void save();
    // Writes the login data (also those of the setup assistant) and tells the
    // window; the window goes on with them also when they could not be kept.
    void saveLoginData(const LoginData& login);

    // Shows the first page the menu offers, its item highlighted, unless an
    // offered page is shown already.
    void showFirstPage();

    // Puts the names into the menu items and fills the language list.
    void retranslate();

    LoginDataPage& loginPage() const { return *loginDataPage; }
    StationeryPage& stationery() const { return *stationeryPage; }
    CostCentrePage& costCentres() const { return *costCentrePage; }

signals:
    void loginDataSaved(const LoginData& login);
    // The settings as the page left them, also when Velmora.ini could not be written.
    void stationerySaved(const StationerySettings& settings);
    void costCentresSaved();
    void webPageRequested(const QUrl& url);
    // The menu's save button: the menu closes, which writes its pages.
    void closeRequested();

private:
    void placePage(int item, QWidget* page);
    QWidget* buildLanguagePage();
    void saveLanguage();
    void saveProxySettings();
    void writeLoginData(const LoginData& login);
    // Asks whether a password may go into Velmora.ini, the keyring not answering.
    bool passwordIntoFileAgreed();
    static FileFallback fallbackAgreedBefore(PasswordPlace place);
    void saveCostCentres();
    // A write of Velmora.ini that failed: logged, and told by tellUnwrittenSettings.
    void keepUnwritten(const profile::WriteError& error);
    void tellUnwrittenSettings();

    Installation& installation;
    QStringList unwritten;  // the write errors of the save under way
    bool settingsShown = false;
    QListWidget* items;
    QStackedWidget* pages;
    QListWidget* languageList = nullptr;
    ArchivePage* archivePage;
    StationeryPage* stationeryPage;
    CostCentrePage* costCentrePage;
    LoginDataPage* loginDataPage;
    ProxyPage* proxyPage;
};
