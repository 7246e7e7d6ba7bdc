#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// What every velmora-cli command answers with: its exit codes and its JSON
// lines.
namespace cli {

constexpr int exitUsage = 1;    // bad arguments
constexpr int exitRefused = 2;  // refused or failed; a JSON error was printed

// One JSON object on one line.
inline QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace cli
