#include "client/composition/PreviewRunner.h"

#include <QCoreApplication>
#include <QThread>

PreviewRunner::PreviewRunner(QString databaseFile, CompositionEnvironment environment, QObject* parent)
    : QObject(parent), databaseFile(std::move(databaseFile)), environment(std::move(environment)) {}

PreviewRunner::~PreviewRunner() {
    closing = true;
    state.focusedMailingId = -1;
    // A worker may be waiting for the main thread to take its preview; its
    // call is delivered (and ignored) while the workers are waited for.
    while (running > 0) {
        QCoreApplication::sendPostedEvents(this);
        QThread::msleep(10);
    }
}

void PreviewRunner::request(qint32 mailingId) {
    QThread* worker = QThread::create([this, mailingId] {
        composePreview(state, mailingId, databaseFile, environment, [this, mailingId](const QString& path) {
            QMetaObject::invokeMethod(
                this,
                [this, mailingId, path] {
                    if (closing) return;
                    lastFile = path;
                    emit previewReady(mailingId, path);
                },
                Qt::BlockingQueuedConnection);
        });
    });
    ++running;
    connect(worker, &QThread::finished, this, [this, worker] {
        --running;
        worker->wait();  // finished comes just before the thread's end
        delete worker;
    });
    worker->start();
}
