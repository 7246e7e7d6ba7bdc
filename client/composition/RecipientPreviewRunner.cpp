/*
 * Renders each recipient picture on a thread of its own and hands it back to the object's thread,
 * where a request counter decides whether it is still wanted. The counters are plain integers
 * because only that thread touches them, so request() must be called there.
 */
#include "client/composition/RecipientPreviewRunner.h"

#include "client/composition/RecipientPicture.h"

#include <QCoreApplication>
#include <QThread>

RecipientPreviewRunner::RecipientPreviewRunner(QString mediaFolder, QObject* parent)
    : QObject(parent), mediaFolder(std::move(mediaFolder)) {}

RecipientPreviewRunner::~RecipientPreviewRunner() {
    // Makes each outstanding picture outdated. The loop then delivers the posted calls, without
    // which running would never reach 0.
    ++newest;
    while (running > 0) {
        QCoreApplication::sendPostedEvents(this);
        QThread::msleep(10);
    }
}

void RecipientPreviewRunner::request(qint32 mailingId, RecipientPreviewData mailing) {
    const quint64 generation = ++newest;
    QThread* worker = QThread::create([this, generation, mailingId, mailing = std::move(mailing)] {
        const QImage picture = recipientPicture(mailing, mediaFolder);
        QMetaObject::invokeMethod(this, [this, generation, mailingId, picture] {
            // With requests 1 and 2 made, newest is 2 and the picture of request 1 is dropped,
            // whichever is ready first.
            if (generation == newest && !picture.isNull()) emit pictureReady(mailingId, picture);
        });
    });
    ++running;
    connect(worker, &QThread::finished, this, [this, worker] {
        --running;
        // The finished signal comes shortly before the thread ends, and a QThread must not be
        // deleted while it runs.
        worker->wait();
        delete worker;
    });
    worker->start();
}
