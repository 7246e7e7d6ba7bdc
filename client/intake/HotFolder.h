#pragma once

#include <QString>

// A hot folder is a symbolic link to the client PDF folder: whatever the user
// saves into it lands in the client PDF folder, from where the spool helper
// moves it into the intake folder. Deleting the hot folder removes only the link.
namespace HotFolder {

enum class CreateResult {
    FillBothFields,  // location or name empty
    Exists,          // something is already there
    NoLinkSupport,   // the location cannot hold a symbolic link
    Created,
    NotCreated,  // the link was not made or does not lead to a folder
    Failed,      // the client PDF folder cannot be created
};

// The text key of the message that reports result.
QString resultTextKey(CreateResult result);

// True when folder is the absolute path of an existing folder in which a
// symbolic link can be made; tried with a probe link that is removed again.
bool acceptsSymbolicLinks(const QString& folder);

// Makes a symbolic link at linkPath leading to targetFolder, creating the
// target folder first so that the link works at once. Never replaces
// anything at linkPath, not even a link that leads nowhere. True when a
// folder can be reached at linkPath afterwards.
bool createLink(const QString& linkPath, const QString& targetFolder);

// The hot folder named name in the folder location, as the settings page
// creates it. Something already at that path, whether a folder, a file or a
// link leading nowhere, counts as existing: it is never replaced.
CreateResult create(const QString& location, const QString& name, const QString& clientPdfFolder);

// The hot folder configured as [assure] hotfolderpath, its environment
// references expanded; empty when none is configured. The value may have been
// written on Windows (%USERPROFILE%\Briefe): a backslash separates folders.
QString configuredPath(const QString& velmoraIni);

// Makes sure the hot folder configured as [assure] hotfolderpath exists,
// creating it when nothing is there. Environment references in the value are
// expanded, unless the result would reach 260 characters. Problems are written
// to the error log; they never stop the start.
void ensureConfigured(const QString& velmoraIni, const QString& clientPdfFolder);

}  // namespace HotFolder
