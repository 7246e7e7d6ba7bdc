#pragma once

#include "client/service/HttpClient.h"

#include <QString>

#include <functional>

// One transfer of an exchange with the service; it hands the progress callback
// to its HTTP client.
using ServiceTransfer = std::function<void(const HttpClient::Progress& progress)>;

// Runs a transfer of an exchange and returns once it has ended. The windows run
// it on a worker thread behind a progress dialog that shows the text, follows
// the progress and offers Cancel, after which the progress callback returns
// false and the transfer fails with HttpErrorKind::Aborted
// (client/ui/BackgroundRun.h); the caller's thread keeps its event loop
// running. Only the transfer leaves the exchange's thread: files, values, the
// register and the other hooks stay on it. The transfer's HTTP client is used
// by one thread at a time all the same, since the exchange waits meanwhile.
using TransferRunner = std::function<void(const QString& progressText, const ServiceTransfer& transfer)>;

// Runs the transfer through the runner; without one, at once on this thread
// without a progress callback.
void runTransfer(const TransferRunner& runner, const QString& progressText, const ServiceTransfer& transfer);
