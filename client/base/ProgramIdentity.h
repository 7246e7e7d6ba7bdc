#pragma once

#include "common/ProgramVersion.h"

#include <QString>

// The identity of this client version, shown to the user and sent to the service.
namespace program {

// The main window's caption is the product name followed by this suffix; a
// second start finds the running instance by exactly this caption.
inline const QString captionSuffix = QStringLiteral(" v") + QLatin1String(versionText);
inline const QString instanceName = QStringLiteral("Velmora");

}  // namespace program
