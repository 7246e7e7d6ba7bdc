// vmrhelper: the resident spool helper of the user's session, without a window.
//
//   vmrhelper           resident, one instance per provider and user
//   vmrhelper /debug    resident with vmrhelper.log, beside any other instance
//   vmrhelper <file>    import: copies the file into the PDF intake folder
#include "common/FolderLayout.h"
#include "common/InformationRequest.h"
#include "common/ProviderConfig.h"
#include "platform/FolderWatch.h"
#include "platform/KnownFolders.h"
#include "platform/SingleInstanceGuard.h"
#include "vmrhelper/HelperLog.h"
#include "vmrhelper/HelperNotice.h"
#include "vmrhelper/ImportFile.h"
#include "vmrhelper/ResidentHelper.h"

#include <QCoreApplication>

#include <optional>

namespace {

const char usage[] =
    "Usage: vmrhelper [/debug | FILE]\n"
    "Velmora's spool helper of the session, without a window: moves the jobs of the\n"
    "Velmora printers into the client's intake and starts the client and printsmith.\n"
    "\n"
    "  (nothing)  resident, one instance per provider and user\n"
    "  /debug     resident and writing vmrhelper.log, beside any other instance\n"
    "  FILE       import: copies the PDF file into the client's intake and ends\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before the application object, the guard and the provider configuration exist, so
    // the help text depends on none of them.
    if (const std::optional<int> answered = program::answerInformationRequest(argc, argv, "vmrhelper", usage))
        return *answered;
    QCoreApplication app(argc, argv);
    // value(1) gives an empty string when there is no argument, which selects the resident mode.
    const QString argument = app.arguments().value(1);
    // The comparison is case-sensitive, and any other text that gets this far is taken as a file
    // to import.
    const bool debug = argument == QStringLiteral("/debug");
    const QString programFolder = platform::programFolder();
    const QString providerId = ProviderConfig::load(providerConfigPath(programFolder)).providerId;

    // Declared at this level so that the guard lives until main returns. It stays empty for
    // "/debug" and for an import, which can therefore run beside a resident instance.
    std::optional<platform::SingleInstanceGuard> guard;
    if (argument.isEmpty() && !providerId.isEmpty()) {
        // A provider id "p1" gives the guard name "p1_mutex", so instances of different providers
        // do not exclude each other.
        guard.emplace(providerId + QStringLiteral("_mutex"));
        // A second resident start counts as success and ends quietly.
        if (!guard->isFirst()) return 0;
    }

    // The shutdown signal: any file-name change in the program's res folder.
    platform::FolderWatch shutdownWatch;
    QObject::connect(&shutdownWatch, &platform::FolderWatch::changed, &app, &QCoreApplication::quit);
    shutdownWatch.setFolder(programFolder + QStringLiteral("res"), false);
    shutdownWatch.setActive(true);

    if (providerId.isEmpty()) {
        showNotice(QStringLiteral("Beim Einlesen der Datei \"res/global.ini\" ist ein Fehler aufgetreten."));
        return 1;
    }
    const FolderLayout layout = FolderLayout::forProvider(programFolder, providerId);
    // Set before the first write, so that the log file also receives the provider line below.
    if (debug) HelperLog::writeTo(layout.appDataFolder + QStringLiteral("vmrhelper.log"));
    HelperLog::write(QString());
    HelperLog::write(QStringLiteral("Provider-ID: \"%1\"").arg(providerId));

    // An import ends here without an event loop, and its result becomes the exit code.
    if (!argument.isEmpty() && !debug) return importFile(argument, layout);

    ResidentHelper helper(layout, platform::SettlingFiles::configuredTime());
    // start() only arms the timer for the first pass; the passes themselves run from the event
    // loop in exec(), until the shutdown watch calls quit.
    if (!helper.start()) return 1;
    return app.exec();
}
