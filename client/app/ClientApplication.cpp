#include "client/app/ClientApplication.h"

#include "client/app/MainWindow.h"
#include "client/base/Log.h"
#include "client/base/ProgramIdentity.h"
#include "client/ui/ApplicationIcon.h"
#include "common/ProfileFile.h"
#include "common/ProviderConfig.h"
#include "platform/ForwardToRunningInstance.h"
#include "platform/KnownFolders.h"
#include "platform/MemoryTuning.h"
#include "platform/SingleInstanceGuard.h"

#include <QApplication>

namespace {

// A second start hands "-a" (or "-m" for anything else) to the running
// instance's window and ends, also when that window cannot be found.
void forwardToFirstInstance(const QString& firstArgument) {
    const QString softwareName =
        profile::readString(providerConfigPath(platform::programFolder()), "settings", "softwarename");
    if (softwareName.isEmpty()) return;
    platform::forwardToRunningInstance(softwareName + program::captionSuffix, firstArgument == "-a" ? "-a" : "-m",
                                       30000);
}

}  // namespace

int runClient(int argc, char* argv[]) {
    platform::tuneMemoryAllocator();
    QApplication app(argc, argv);
    const QString firstArgument = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    const platform::SingleInstanceGuard guard(program::instanceName);
    if (!guard.isFirst()) {
        forwardToFirstInstance(firstArgument);
        return 0;
    }

    useApplicationIcon(platform::programFolder());
    MainWindow mainWindow(firstArgument, guard);
    if (!mainWindow.create()) return 1;
    mainWindow.show();
    return app.exec();
}
