/*
 * Prefers the bundled program, falling back when that file is missing or not executable.
 */
#include "platform/GhostscriptProgram.h"

#include <QFileInfo>

namespace platform {

QString ghostscriptProgram(const QString& programFolder) {
    const QString bundled = programFolder + "gs/bin/gs";
    return QFileInfo(bundled).isExecutable() ? bundled : QStringLiteral("/usr/bin/gs");
}

}  // namespace platform
