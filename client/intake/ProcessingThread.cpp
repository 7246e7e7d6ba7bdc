/*
 * Runs a letter splitter on a worker thread and passes its host calls to the main thread. Each
 * call blocks the worker until the main thread's event loop has carried it out, so the starter
 * must keep that loop running and must not block while waiting for the run. At the end the result
 * is stored first, then runEnded is emitted, and finished() follows once run() has returned.
 */
#include "client/intake/ProcessingThread.h"

#include <QCoreApplication>

// Hands each call of the worker to the main thread and waits for it there.
class ProcessingThread::BlockingHost : public ProcessingHost {
public:
    explicit BlockingHost(ProcessingHost& target) : target(target) {}

    WizardSnapshot startOfRun() override {
        return onMainThread([&] { return target.startOfRun(); });
    }
    void jobNameKnown(const QString& text) override {
        onMainThread([&] { target.jobNameKnown(text); });
    }
    void pageProgress(const QString& text, int page, int pageCount) override {
        onMainThread([&] { target.pageProgress(text, page, pageCount); });
    }
    std::optional<QString> askPassword(const QString& caption, const QString& prompt) override {
        return onMainThread([&] { return target.askPassword(caption, prompt); });
    }
    void letterStored() override {
        onMainThread([&] { target.letterStored(); });
    }
    void reportError(const ProcessingError& error) override {
        onMainThread([&] { target.reportError(error); });
    }
    void rollbackDone() override {
        onMainThread([&] { target.rollbackDone(); });
    }
    void showNotice(const QString& text) override {
        onMainThread([&] { target.showNotice(text); });
    }

private:
    // Must be called from the worker: a blocking queued call from the main thread to itself would
    // deadlock. Capturing by reference works because the caller's stack frame stays in place until
    // the call has returned.
    template <typename Call>
    auto onMainThread(Call call) -> decltype(call()) {
        using Result = decltype(call());
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(qApp, call, Qt::BlockingQueuedConnection);
        } else {
            // The optional lets Result be a type without a default constructor; it is filled by
            // the time invokeMethod returns.
            std::optional<Result> result;
            QMetaObject::invokeMethod(
                qApp, [&] { result = call(); }, Qt::BlockingQueuedConnection);
            return std::move(*result);
        }
    }

    ProcessingHost& target;
};

// The splitter keeps a reference to *host, so host must stay declared before splitter: it is then
// built first and destroyed last.
ProcessingThread::ProcessingThread(SplitJob job, SplitEnvironment environment, ProcessingHost& mainThreadHost)
    : host(std::make_unique<BlockingHost>(mainThreadHost)), splitter(std::move(job), std::move(environment), *host) {
    // The object must be created with new and not deleted by the starter, since it deletes itself
    // through the event loop.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

ProcessingThread::~ProcessingThread() = default;

void ProcessingThread::requestStop() { splitter.requestStop(); }

void ProcessingThread::run() {
    // Set before the signal, so a receiver of runEnded can already ask succeeded().
    success = splitter.run();
    emit runEnded(splitter.storedMailingIds());
}
