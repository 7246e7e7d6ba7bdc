#pragma once

#include "client/intake/LetterSplitter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class Database;
class ProcessingThread;

// The jobs of one batch split one after the other, each run on a worker thread
// of its own while the caller's event loop goes on (the host's calls, a cancel
// button and the closing of windows are served there). A cancelled run stores
// nothing: what it stored is taken back, its job stays, and the batch ends.
// Used on the main thread.
class SplitBatch : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Asked before a job runs; true passes it over (the job was dealt with otherwise).
        std::function<bool(const QString& jobPath)> declined;
        // The job was worked off: split (stored) or passed over.
        std::function<void(const QString& jobPath, bool stored)> jobEnded;
    };

    explicit SplitBatch(ProcessingHost& host);
    ~SplitBatch() override;

    // Splits the jobs in order, each as `job` says (its job file replaced);
    // the main connection takes back the letters of a cancelled run. False
    // when the batch was cancelled.
    bool run(const QStringList& jobPaths, const SplitJob& job, const SplitEnvironment& environment,
             Database* mainConnection, const Hooks& hooks);
    // Ends the batch: the run in progress stops at its next page or letter.
    void cancel();
    bool isRunning() const { return running; }
    // The mailings the finished runs of the current (or last) batch stored, in order.
    const QList<qint64>& storedIds() const { return batchIds; }

private:
    // True when the run finished, also when a stop came after its last commit.
    bool runJob(SplitJob job, const SplitEnvironment& environment);
    void takeBack(Database* mainConnection, const QList<qint64>& ids);

    ProcessingHost& host;
    bool running = false;
    bool cancelled = false;
    // The thread deletes itself after its run; the pointer tells when it is gone.
    QPointer<ProcessingThread> currentRun;
    QList<qint64> runIds;
    QList<qint64> batchIds;
};
