// The soak of the fault tool: one process runs the client's operations on
// batch after batch of letters, as a client that runs for weeks: a print job
// split into letters, the register listed with its prices, every letter
// composed and uploaded to the service. After each batch it prints the
// process's resident memory, which must not grow with the letters beyond the
// register's own rows.
//
//   faults_soak PROGRAM_FOLDER JOB LETTERS_PER_JOB BATCHES
//
// JOB (a PostScript print job of LETTERS_PER_JOB letters) is copied into the
// intake folder for each batch. Lines of JSON: one per batch
// {"batch":n,"letters":n,"sent":n,"rss_mb":x}, and at the end
// {"letters":n,"sent":n,"rss_first_mb":x,"rss_last_mb":x,"rss_growth_mb_per_10000":x}
// or {"error":...} with exit code 2.

#include "client/intake/LetterOptionDefaults.h"
#include "client/intake/LetterSplitter.h"
#include "client/intake/ProcessingHost.h"
#include "client/operations/Installation.h"
#include "client/operations/LetterTransfer.h"
#include "client/operations/RegisterSelection.h"
#include "client/recognition/CountryList.h"
#include "client/register/RegisterListing.h"
#include "client/register/RegisterTransfer.h"
#include "client/store/MigrationProgress.h"
#include "platform/MemoryTuning.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <cstdio>

namespace {

void print(const QJsonObject& line) {
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
    std::fflush(stdout);
}

int fail(const QString& message) {
    print({{"error", message}});
    return 2;
}

// The resident set of this process in megabytes.
double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// A starter that asks nothing: the options a new letter gets, errors kept.
class SoakHost : public ProcessingHost {
public:
    explicit SoakHost(WizardSnapshot snapshot) : snapshot(std::move(snapshot)) {}
    WizardSnapshot startOfRun() override { return snapshot; }
    void jobNameKnown(const QString&) override {}
    void pageProgress(const QString&, int, int) override {}
    std::optional<QString> askPassword(const QString&, const QString&) override { return std::nullopt; }
    void letterStored() override {}
    void reportError(const ProcessingError& error) override { problem = error.message; }
    void rollbackDone() override {}
    void showNotice(const QString& text) override { problem = text; }

    QString problem;

private:
    WizardSnapshot snapshot;
};

class NoProgress : public MigrationProgress {
    void begin(const QString&) override {}
    void setValue(int) override {}
    void setText(const QString&) override {}
    void end() override {}
};

}  // namespace

int main(int argc, char* argv[]) {
    platform::tuneMemoryAllocator();
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) return fail("faults_soak PROGRAM_FOLDER JOB LETTERS_PER_JOB BATCHES");
    const QString job = QFileInfo(arguments[2]).absoluteFilePath();
    const int perJob = arguments[3].toInt();
    const int batches = arguments[4].toInt();

    Installation installation({[](const QString&) {}, {}, arguments[1]});
    if (const Outcome opened = installation.open(); !opened) return fail(opened.message());
    NoProgress progress;
    if (const Outcome opened = installation.openRegister(progress).outcome; !opened) return fail(opened.message());
    const FolderLayout& folders = installation.folders();
    if (QString error; !EnsureCountryList(folders.programFolder, folders.appDataFolder, &error)) return fail(error);

    const ServiceSettingsValues settings = installation.storedServiceSettings();
    const LetterOptionDefaults defaults = LetterOptionDefaults::load(folders.velmoraIni());
    WizardSnapshot snapshot{
        defaults.colour, defaults.duplex, defaults.c4, {}, {}, QStringLiteral("Ohne"), settings.latestProcessingDate};
    const SplitEnvironment environment{folders.mainDb(), installation.provider().softwareName,
                                       installation.provider().addressPattern, loadedCountryList()};
    const LoginData login = installation.storedLogin();

    double first = 0;
    double last = 0;
    qint64 sent = 0;
    for (int batch = 1; batch <= batches; ++batch) {
        // The job as the spool helper hands it over, under a new name each time.
        const QString intake =
            folders.intakePsFolder + QStringLiteral("%1Rundschreiben.ps").arg(batch, 15, 10, QChar(u'0'));
        if (!QFile::copy(job, intake)) return fail("cannot copy the job to " + intake);
        SoakHost host(snapshot);
        LetterSplitter splitter({intake, RecognitionMode::Automatic, 1, {}, folders.tempFolder}, environment, host);
        if (!splitter.run()) return fail("split: " + host.problem);

        RegisterLoadInput input;
        input.page = RegisterPage::ReadyToSend;
        const QList<RegisterListingRow> listed = listRegisterRows(installation.database(), input, settings);
        if (listed.size() != perJob)
            return fail(QStringLiteral("%1 letters listed, %2 split").arg(listed.size()).arg(perJob));

        QList<UploadMailing> mailings;
        for (const RegisterRow& row : registerselection::checkedRows(installation, RegisterPage::ReadyToSend))
            mailings << uploadMailingOf(row);
        LetterTransfer transfer(installation, installation.database(), {});
        const UploadResult result = transfer.run(mailings, login);
        sent += result.sent.size();
        if (result.outcome != UploadResult::Outcome::Completed)
            return fail(QStringLiteral("upload of batch %1 ended: %2").arg(batch).arg(result.failureMessage));

        last = residentMegabytes();
        if (batch == 1) first = last;
        print({{"batch", batch}, {"letters", qint64(batch) * perJob}, {"sent", sent}, {"rss_mb", last}});
    }
    const double letters = double(batches) * perJob;
    // Measured from the end of the first batch, when caches and pools have their working size.
    const double growth = batches > 1 ? (last - first) * 10000.0 / (letters - perJob) : 0;
    print({{"letters", qint64(letters)},
           {"sent", sent},
           {"rss_first_mb", first},
           {"rss_last_mb", last},
           {"rss_growth_mb_per_10000", growth}});
    return 0;
}
