/*
 * Takes the process from its command line to its exit code. Information requests are answered
 * first; then the instance guard decides whether this start becomes the client or only passes a
 * command to the running one and ends with 0. The first instance creates its main window and
 * enters the message loop only if that succeeded.
 */
#include "client/app/ClientApplication.h"

#include "client/app/MainWindow.h"
#include "client/base/Log.h"
#include "client/base/ProgramIdentity.h"
#include "client/ui/ApplicationIcon.h"
#include "common/InformationRequest.h"
#include "common/ProfileFile.h"
#include "common/ProviderConfig.h"
#include "platform/ForwardToRunningInstance.h"
#include "platform/KnownFolders.h"
#include "platform/MemoryTuning.h"
#include "platform/SingleInstanceGuard.h"

#include <QApplication>

namespace {

const char usage[] =
    "Usage: velmora [-i]\n"
    "The Velmora client window: intake of print jobs and PDF files, the register of\n"
    "letters and their transfer to the letter-mail service.\n"
    "\n"
    "  -i         open the PDF import window once the window is up\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "A second start brings the running window to the front, refreshes its intake\n"
    "and ends.\n";

// A second start hands "-a" (or "-m" for anything else) to the running
// instance's window and ends, also when that window cannot be found.
void forwardToFirstInstance(const QString& firstArgument) {
    // The name is read straight from the provider configuration, as a second start opens no
    // Installation. Name plus suffix must match the title MainWindow::create() sets, because the
    // running window listens under that title.
    const QString softwareName =
        profile::readString(providerConfigPath(platform::programFolder()), "settings", "softwarename");
    if (softwareName.isEmpty()) return;
    // "-a" is passed on as it is; "-i" or no argument becomes "-m".
    platform::forwardToRunningInstance(softwareName + program::captionSuffix, firstArgument == "-a" ? "-a" : "-m",
                                       30000);
}

}  // namespace

int runClient(int argc, char* argv[]) {
    if (const std::optional<int> answered = program::answerInformationRequest(argc, argv, "velmora", usage))
        return *answered;
    platform::tuneMemoryAllocator();
    QApplication app(argc, argv);
    const QString firstArgument = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    // Declared before the window and therefore destroyed after it, so the guard is held for the
    // whole message loop.
    const platform::SingleInstanceGuard guard(program::instanceName);
    if (!guard.isFirst()) {
        forwardToFirstInstance(firstArgument);
        return 0;
    }

    useApplicationIcon(platform::programFolder());
    MainWindow mainWindow(firstArgument, guard);
    // create() has already told the user the reason when it returns false.
    if (!mainWindow.create()) return 1;
    mainWindow.show();
    return app.exec();
}
