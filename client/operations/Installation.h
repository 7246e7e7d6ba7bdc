#pragma once

#include "client/base/Outcome.h"
#include "client/composition/CompositionEnvironment.h"
#include "client/service/PasswordKeyring.h"
#include "client/service/ProxySettings.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/RegisterRepair.h"
#include "common/FolderLayout.h"
#include "common/LoginData.h"
#include "common/ProviderConfig.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Database;
class HttpClient;
class MigrationProgress;
class NetworkSettings;

// One provider's installation and the current user's data, opened the same way
// by the main window and velmora-cli, once per process:
//   Installation installation({notice});
//   installation.open();                 // program folder, configuration, folders, log, language
//   installation.openRegister(progress); // main.db brought up to date
//   installation.http();                 // on first use: trusted roots and the stored proxy
// Everything the operations need comes from here. Used on one thread.
class Installation {
public:
    struct Options {
        // Shows a notice the user is to read now (a certificate naming another
        // host, a composition notice); called on the thread that caused it.
        std::function<void(const QString&)> notice = [](const QString&) {};
        // Trusted roots (PEM) instead of the provider's or the exported system roots.
        QString caBundle = {};
        // The program folder (with a trailing separator); empty for the running program's.
        QString programFolder = {};
    };

    explicit Installation(Options options);
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    // Reads the provider configuration of the program folder, points the log
    // at the user's data folder, sets the language (Velmora.ini, else the
    // provider's), creates the private data and temporary folders, the intake
    // and spool folders, and deletes the files left for deletion at this
    // start. A failure ends the start; its message is for the user. A
    // configuration whose service endpoint or country list is not an HTTPS
    // address fails (client_error_service_https), before anything is sent.
    Outcome open();
    // Problems of open() that do not stop the start, for the user to read.
    const QStringList& warnings() const { return openWarnings; }

    // Opens main.db, brings its schema up to date (showing progress while old
    // mailings are copied) and removes the letters of a split that never
    // finished. A damaged file (not a database, pages SQLite cannot read, a
    // write-ahead log that does not fit it) or one that another process holds
    // is never touched and ends the start (`retryLater` false; `damaged` true
    // for a damaged one, whose message names the file and the damage); a
    // migration that failed was rolled back and may be tried again later
    // (`retryLater` true).
    struct RegisterOpening {
        Outcome outcome;
        bool retryLater = false;
        bool damaged = false;
        std::optional<int> sortColumn;  // the register's sort column when the migration moved it
    };
    RegisterOpening openRegister(MigrationProgress& progress);
    // Repairs a damaged main.db after the user agreed (see repairRegisterFile):
    // a copy of it stays beside it. Only while the register is not open.
    RegisterRepair repairRegister();
    // What a repair did, for the user to read.
    static QString repairReport(const RegisterRepair& repair);
    bool registerOpen() const { return mainDatabase != nullptr; }
    // The main connection; only after openRegister() succeeded.
    Database& database();
    // Gives the main connection up (the window closes) and keeps the state of
    // the file as left, so that the next opening need not check it whole.
    void closeRegister();

    const ProviderConfig& provider() const { return config; }
    const FolderLayout& folders() const { return layout; }
    const PasswordKeyring& keyring() const { return passwords; }
    // The login data of Velmora.ini (the password from the keyring where there is one).
    LoginData storedLogin() const;

    // The one HTTP client of the process (it keeps cookies and connections):
    // peers verified against the given roots, the provider's authority, or
    // the machine's roots exported at the first use (the system store when
    // that fails), through the proxy of the stored network settings.
    HttpClient& http();
    // The stored network settings applied to http().
    NetworkSettings& networkSettings();
    // The settings in use since they were applied at the first use of http().
    const ProxySettings& proxySettingsInUse();

    // The service settings of settings.xml as the last exchange stored them.
    ServiceSettingsValues storedServiceSettings() const;

    // What composing a letter needs: the media folder, the provider, the
    // private temporary folder, Ghostscript; notices go to Options::notice.
    const CompositionEnvironment& compositionEnvironment() const { return composition; }

private:
    Outcome createFolders();
    void prepareHttp();

    Options options;
    ProviderConfig config;
    FolderLayout layout;
    PasswordKeyring passwords;
    QStringList openWarnings;
    CompositionEnvironment composition;
    std::unique_ptr<Database> mainDatabase;
    std::unique_ptr<HttpClient> httpClient;
    std::unique_ptr<NetworkSettings> network;
    ProxySettings proxyInUse;
};
