// printsmith: turns the oldest job of the print-to-PDF printer into a PDF file
// that the user saves where he likes. Started without arguments by vmrhelper
// for every change in the print-to-PDF folder and by the client at its start;
// an instance that finds no waiting job ends at once.
#include "client/ui/ApplicationIcon.h"
#include "client/ui/UserNotice.h"
#include "common/FolderLayout.h"
#include "common/InformationRequest.h"
#include "common/ProviderConfig.h"
#include "platform/GhostscriptProgram.h"
#include "platform/KnownFolders.h"
#include "platform/SettlingFiles.h"
#include "printsmith/JobClaim.h"
#include "printsmith/PdfConversion.h"
#include "printsmith/widgets/PrintsmithWindow.h"
#include "printsmith/widgets/Texts.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

namespace {

const char usage[] =
    "Usage: printsmith\n"
    "Turns the oldest job of the printer Velmora-PDF into a PDF file that you save\n"
    "where you choose; without a waiting job it ends at once.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// Claims the oldest job; while the only jobs left are still being written,
// looks again every half second (their writer's last change starts no
// program), so a job saved into the folder is converted once it is whole.
QString waitForFirstJob(const QString& folder) {
    platform::SettlingFiles settling(platform::SettlingFiles::configuredTime());
    for (;;) {
        const PrintsmithClaim claim = claimFirstJob(folder, settling);
        if (!claim.waiting) return claim.job;
        QThread::msleep(500);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const std::optional<int> answered = program::answerInformationRequest(argc, argv, "printsmith", usage))
        return *answered;
    QApplication app(argc, argv);
    QApplication::setApplicationName(PrintsmithTexts::applicationTitle);
    // The save dialog and notices come and go before the window shows; the window ends the program itself.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString programFolder = platform::programFolder();
    useApplicationIcon(programFolder);
    const QString providerId = ProviderConfig::load(providerConfigPath(programFolder)).providerId;
    if (providerId.isEmpty()) {
        showUserNotice(PrintsmithTexts::providerConfigError);
        return 1;
    }
    const FolderLayout layout = FolderLayout::forProvider(programFolder, providerId);
    const QString job = waitForFirstJob(layout.spoolFolder + QStringLiteral("printsmith/"));
    if (job.isEmpty()) return 0;

    PrintsmithWindow window(layout, job, platform::ghostscriptProgram(programFolder));
    QObject::connect(&window, &PrintsmithWindow::ended, &app, &QApplication::quit);
    QTimer::singleShot(0, &window, &PrintsmithWindow::start);
    return app.exec();
}
