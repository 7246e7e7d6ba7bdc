#pragma once

#include "platform/GhostscriptTimeLimit.h"

#include <QString>

#include <functional>

// What the composer needs of the installation and the user's session.
struct CompositionEnvironment {
    QString mediaFolder;    // overlay files, with trailing separator
    QString providerId;     // prefix of temporary files
    QString softwareName;   // creator and producer of every version
    QString tempFolder;     // the user's temporary folder
    QString appDataFolder;  // holds the list of files to delete at the next start
    QString ghostscript;    // absolute path of the Ghostscript program
    // Receives the notice of a collection member that cannot be read; called on
    // the composing thread.
    std::function<void(const QString&)> showNotice;
    // When a run of Ghostscript counts as hung and is ended.
    platform::GhostscriptTimeLimit ghostscriptTimeLimit = {};
};
