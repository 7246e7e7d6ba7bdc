/*
 * Checks the path first, because QProcess would look up a bare program name in PATH instead of
 * refusing it.
 */
#include "platform/StartProgram.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {

bool startProgram(const QString& absolutePath, const QStringList& args) {
    const QFileInfo program(absolutePath);
    if (!program.isAbsolute() || !program.isFile() || !program.isExecutable()) return false;
    return QProcess::startDetached(program.absoluteFilePath(), args);
}

}  // namespace platform
