#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <functional>

// What every velmora-cli command answers with: its exit codes and its JSON
// lines.
namespace cli {

constexpr int exitUsage = 1;    // bad arguments
constexpr int exitRefused = 2;  // refused or failed; a JSON error was printed

// One JSON object on one line.
inline QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Prints the answer of a refusal (an object with "error") and gives its exit code.
inline int refused(const std::function<void(const QString&)>& print, const QJsonObject& answer) {
    print(compact(answer));
    return exitRefused;
}

}  // namespace cli
