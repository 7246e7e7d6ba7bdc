#include "client/ui/BackgroundRun.h"

#include "client/ui/ProgressDialog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

constexpr int gaugeSteps = 1000;
// The gauge follows the work's progress this often.
constexpr int gaugeIntervalMs = 100;

// Bytes can exceed the gauge's int range: it counts per mille.
int gaugeValue(qint64 done, qint64 expected) {
    return expected > 0 ? int(std::clamp<qint64>(done * gaugeSteps / expected, 0, gaugeSteps)) : 0;
}

// Runs the work on a worker thread while this thread's event loop goes on;
// when the application quits meanwhile, `quitting` asks the work to end.
void serveEventsUntilDone(const std::function<void()>& work, const std::function<void()>& quitting) {
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(QThread::create(work));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    if (!worker->isFinished()) {
        // The application quits. The work's calls into this thread are still
        // served until it has ended.
        quitting();
        while (!worker->wait(QDeadlineTimer(20))) QCoreApplication::processEvents();
    }
    worker->wait();
}

}  // namespace

void runBesideEventLoop(const std::function<void()>& work) {
    serveEventsUntilDone(work, [] {});
}

void runOnWorkerThread(QWidget* window, const QString& text,
                       const std::function<void(const BackgroundProgress&)>& work) {
    std::atomic<bool> cancelled = false;
    std::atomic<qint64> done = 0;
    std::atomic<qint64> expected = 0;
    const BackgroundProgress progress = [&](qint64 doneNow, qint64 expectedNow) {
        done = doneNow;
        expected = expectedNow;
        return !cancelled;
    };

    const QPointer<QWidget> guardedWindow = window;
    const bool wasEnabled = window->isEnabled();
    const QPointer<ProgressDialog> dialog = new ProgressDialog(window);
    // Disabling a window disables its child windows too; the dialog alone is enabled again.
    window->setEnabled(false);
    dialog->setEnabled(true);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &ProgressDialog::cancelRequested, dialog, [&cancelled] { cancelled = true; });
    dialog->offerCancel();
    dialog->showProgress(gaugeSteps, text);
    QTimer gaugeTimer;
    QObject::connect(&gaugeTimer, &QTimer::timeout, dialog, [&] { dialog->setProgress(gaugeValue(done, expected)); });
    gaugeTimer.start(gaugeIntervalMs);

    serveEventsUntilDone([&] { work(progress); }, [&cancelled] { cancelled = true; });

    gaugeTimer.stop();
    delete dialog.data();
    if (guardedWindow) guardedWindow->setEnabled(wasEnabled);
}
