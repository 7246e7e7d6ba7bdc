#include "client/intake/SplitBatch.h"

#include "client/base/Log.h"
#include "client/intake/ProcessingThread.h"
#include "client/store/MailingDeletion.h"

#include <QEventLoop>

SplitBatch::SplitBatch(ProcessingHost& host) : host(host) {}

SplitBatch::~SplitBatch() = default;

bool SplitBatch::run(const QStringList& jobPaths, const SplitJob& job, const SplitEnvironment& environment,
                     Database* mainConnection, const Hooks& hooks) {
    running = true;
    cancelled = false;
    batchIds.clear();
    for (const QString& jobPath : jobPaths) {
        // Cancelled between two jobs: nothing of a run to take back.
        if (cancelled) break;
        if (hooks.declined && hooks.declined(jobPath)) {
            hooks.jobEnded(jobPath, false);
            continue;
        }
        SplitJob next = job;
        next.jobFile = jobPath;
        if (!runJob(next, environment)) {
            takeBack(mainConnection, runIds);
            break;
        }
        batchIds << runIds;
        hooks.jobEnded(jobPath, true);
    }
    running = false;
    return !cancelled;
}

bool SplitBatch::runJob(SplitJob job, const SplitEnvironment& environment) {
    currentRun = new ProcessingThread(std::move(job), environment, host);
    QEventLoop waiting;
    bool succeeded = false;
    connect(currentRun, &QThread::finished, &waiting, [&] {
        succeeded = currentRun && currentRun->succeeded();
        waiting.quit();
    });
    // The ids travel with the signal: the thread may be gone by the time the run is looked at.
    runIds.clear();
    connect(currentRun, &ProcessingThread::runEnded, this, [this](const QList<qint64>& ids) { runIds = ids; });
    currentRun->start();
    waiting.exec();
    currentRun = nullptr;
    // A run that completed before it saw the stop request keeps its letters:
    // its job file is gone, so deleting them would lose the job.
    return succeeded || !cancelled;
}

void SplitBatch::cancel() {
    cancelled = true;
    // The run stops at its next page or letter and takes back what it stored.
    if (currentRun) currentRun->requestStop();
}

void SplitBatch::takeBack(Database* mainConnection, const QList<qint64>& ids) {
    if (!mainConnection) return;
    try {
        deleteMailings(*mainConnection, ids);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Folgender Fehler ist aufgetreten, während Sendungen aus der Datenbank entfernt "
                                  "wurden, da der Anwender einen Abbruch wünschte: \"%1\"")
                       .arg(QString::fromStdString(e.what())));
    }
}
