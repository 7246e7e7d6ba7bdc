#pragma once

#include "client/store/RecipientPreviewData.h"

#include <QImage>
#include <QObject>
#include <QString>

// Builds the register's recipient pictures on worker threads. Only the newest
// request counts: a picture of an earlier one is never announced.
class RecipientPreviewRunner : public QObject {
    Q_OBJECT
public:
    explicit RecipientPreviewRunner(QString mediaFolder, QObject* parent = nullptr);
    ~RecipientPreviewRunner() override;

    void request(qint32 mailingId, RecipientPreviewData mailing);

signals:
    void pictureReady(qint32 mailingId, const QImage& picture);

private:
    const QString mediaFolder;
    quint64 newest = 0;
    int running = 0;
};
