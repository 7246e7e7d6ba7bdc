#pragma once

#include "client/service/TransferRunner.h"

#include <QElapsedTimer>
#include <QStringList>

#include <chrono>

// A transfer runner whose user presses Cancel once the transfer has run for a
// while, as one does who waits in vain for a stalled service: from then on its
// progress callback says stop. It runs the transfer at once on the caller's
// thread and notes the progress texts it was given.
class CancellingTransferRunner {
public:
    explicit CancellingTransferRunner(std::chrono::milliseconds patience = std::chrono::milliseconds(300))
        : patience(patience) {}

    TransferRunner runner() {
        return [this](const QString& text, const ServiceTransfer& transfer) {
            texts << text;
            QElapsedTimer running;
            running.start();
            transfer([&](qint64, qint64) { return running.elapsed() < patience.count(); });
        };
    }

    QStringList texts;

private:
    std::chrono::milliseconds patience;
};
