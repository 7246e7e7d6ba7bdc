#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Installation;

// What velmora-cli's commands that talk to the service work on: the opened
// installation, whose HTTP client goes through the proxy of the user's stored
// settings. Each prints JSON lines through `print` and returns the exit code:
// 0 done, 1 bad arguments, 2 refused or failed (the last line then is an
// {"error":…} object).
struct ServiceCommandContext {
    Installation& installation;
    std::function<void(const QString&)> print;
    std::function<bool()> stopRequested;  // SIGINT or SIGTERM arrived
    // The notices the installation delivered meanwhile (those of composing letters).
    const QStringList& notices;
};
