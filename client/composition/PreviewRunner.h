#pragma once

#include "client/composition/CompositionEnvironment.h"
#include "client/composition/PreviewComposition.h"

#include <QObject>
#include <QString>

#include <atomic>

class QThread;

// Starts one preview worker per request; each composes only when its mailing
// is still the focused one when it gets the preview lock. A finished preview
// is announced on the main thread while its worker waits.
class PreviewRunner : public QObject {
    Q_OBJECT
public:
    PreviewRunner(QString databaseFile, CompositionEnvironment environment, QObject* parent = nullptr);
    // Abandons every request and waits for the workers.
    ~PreviewRunner() override;

    PreviewShared& shared() { return state; }
    void request(qint32 mailingId);
    // The newest preview file shown; empty before the first.
    QString lastPreviewFile() const { return lastFile; }
    bool busy() const { return running > 0; }

signals:
    void previewReady(qint32 mailingId, const QString& path);

private:
    const QString databaseFile;
    const CompositionEnvironment environment;
    PreviewShared state;
    QString lastFile;
    std::atomic<bool> closing = false;
    int running = 0;
};
