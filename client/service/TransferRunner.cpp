/*
 * Falls back to calling the transfer directly when the runner is empty.
 */
#include "client/service/TransferRunner.h"

void runTransfer(const TransferRunner& runner, const QString& progressText, const ServiceTransfer& transfer) {
    if (runner)
        runner(progressText, transfer);
    else
        transfer({});
}
