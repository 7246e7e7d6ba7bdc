#pragma once

#include <QString>

// The identity of this client version, shown to the user and sent to the service.
namespace program {

inline const QString versionText = QStringLiteral("3.0.8w");
constexpr int versionNumber = 30008;
// The main window's caption is the product name followed by this suffix; a
// second start finds the running instance by exactly that caption.
inline const QString captionSuffix = QStringLiteral(" v3.0.8w");
inline const QString instanceName = QStringLiteral("Velmora");

}  // namespace program
