#pragma once

#include <QString>

#include <functional>

class Database;
struct FolderLayout;
struct ProviderConfig;

// What velmora-cli's commands that talk to the service work on; they reach it
// through the proxy of the user's stored settings (ServiceHttpClient.h). Each prints
// JSON lines through `print` and returns the exit code: 0 done, 1 bad
// arguments, 2 refused or failed (the last line then is an {"error":…} object).
struct ServiceCommandContext {
    const ProviderConfig& provider;
    const FolderLayout& folders;
    Database& database;
    QString caBundle;  // trusted roots (PEM): --ca-bundle, else the provider's; empty for the system's
    std::function<void(const QString&)> print;
    std::function<bool()> stopRequested;  // SIGINT or SIGTERM arrived
};
