#pragma once

#include "client/intake/LetterSplitter.h"

#include <QThread>

// One splitting run on a worker thread of its own. The host lives on the main
// thread; every call of the run into it is carried out there while the worker
// waits. The starter waits for finished() (keeping its window responsive) and
// may ask the run to stop; the object deletes itself after the run.
class ProcessingThread : public QThread {
    Q_OBJECT
public:
    ProcessingThread(SplitJob job, SplitEnvironment environment, ProcessingHost& mainThreadHost);
    ~ProcessingThread() override;

    void requestStop();
    bool succeeded() const { return success; }

signals:
    // The run has ended, with the mailings it stored; comes before finished().
    void runEnded(const QList<qint64>& storedMailingIds);

protected:
    void run() override;

private:
    class BlockingHost;
    std::unique_ptr<BlockingHost> host;
    LetterSplitter splitter;
    std::atomic<bool> success = false;
};
