/*
 * Sets up a watched folder as a symbolic link that leads to the client's PDF folder, so that files
 * put at the chosen place land there. One route takes a location and name and returns a result
 * that maps to a text key; the other takes the path from the settings and logs failures. Both
 * probe the parent folder for link support, make sure the target folder exists and then create the
 * link, in that order, because a link that does not lead to a folder is removed again.
 */
#include "client/intake/HotFolder.h"

#include "client/base/Log.h"
#include "client/intake/EnvironmentReferences.h"
#include "common/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace HotFolder {

namespace {

// An empty path would become the root folder, so create and ensureConfigured return on empty input
// before they get here.
QString withTrailingSeparator(const QString& path) { return path.endsWith(u'/') ? path : path + u'/'; }

// Unlike QFileInfo::exists, this also sees a link that leads nowhere.
bool somethingAt(const QString& path) {
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

}  // namespace

QString resultTextKey(CreateResult result) {
    // There is no default case, so a compiler can warn about a new result that is not listed;
    // Failed shares the fallback text below.
    switch (result) {
        case CreateResult::FillBothFields: return "client_error_fill_both_fields";
        case CreateResult::Exists: return "client_error_hotfolder_exists";
        case CreateResult::NoLinkSupport: return "client_error_hotfolder_ntfs";
        case CreateResult::Created: return "client_text_hotfolder_created";
        case CreateResult::NotCreated: return "client_error_hotfolder_restart";
        case CreateResult::Failed: break;
    }
    return "client_error_hotfolder_unknown";
}

// Finds out by trying: a link to "." under a random name is created and removed again. A folder
// that refuses the link for lack of rights therefore gives false just as a file system without
// links does.
bool acceptsSymbolicLinks(const QString& folder) {
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) return false;
    const QString probe =
        withTrailingSeparator(folder) + ".velmora-link-probe-" + QUuid::createUuid().toString(QUuid::Id128);
    if (!QFile::link(".", probe)) return false;
    QFile::remove(probe);
    return true;
}

bool createLink(const QString& linkPath, const QString& targetFolder) {
    // Cleaning drops a trailing separator, as in "/data/In/", which ensureConfigured passes and
    // which could not name a new link.
    const QString link = QDir::cleanPath(linkPath);
    // Whatever already stands at the path is left alone, even a link that leads nowhere.
    if (somethingAt(link) || !QFile::link(QDir::cleanPath(targetFolder), link)) return false;
    // This check follows the link; if no folder is behind it, the link itself is removed so that
    // no dead entry stays.
    if (QFileInfo(link).isDir()) return true;
    QFile::remove(link);
    return false;
}

CreateResult create(const QString& location, const QString& name, const QString& clientPdfFolder) {
    if (location.isEmpty() || name.isEmpty()) return CreateResult::FillBothFields;
    const QString path = withTrailingSeparator(location) + name;
    if (somethingAt(path)) return CreateResult::Exists;
    if (!acceptsSymbolicLinks(location)) return CreateResult::NoLinkSupport;
    // The target must exist before the link is made, since createLink takes back a link without a
    // folder behind it.
    if (!QDir().mkpath(clientPdfFolder)) return CreateResult::Failed;
    return createLink(path, clientPdfFolder) ? CreateResult::Created : CreateResult::NotCreated;
}

// An expansion reaching the classic path limit of 260 characters is not used:
// the value is then taken as written, as the client has always done.
QString configuredPath(const QString& velmoraIni) {
    const QString stored = profile::readString(velmoraIni, "assure", "hotfolderpath");
    const QString expanded = expandEnvironmentReferences(stored);
    // The separators are converted after the length is judged, for either text: "D:\Scan\In"
    // becomes "D:/Scan/In". An expansion of 259 characters is still used.
    return QString(expanded.size() >= 260 ? stored : expanded).replace(u'\\', u'/');
}

void ensureConfigured(const QString& velmoraIni, const QString& clientPdfFolder) {
    const QString configured = configuredPath(velmoraIni);
    if (configured.isEmpty()) return;
    const QString path = withTrailingSeparator(configured);
    // A plain folder satisfies this as well as a working link, so repeated calls change nothing.
    if (QFileInfo(path).isDir()) return;
    // The path ends in a separator, and QFileInfo would give "/data/In" as the parent of
    // "/data/In/"; cleaned first, it gives "/data", where the link is to be created.
    if (!acceptsSymbolicLinks(QFileInfo(QDir::cleanPath(path)).path())) {
        Log::error(QStringLiteral(
            "Leider kann an dieser Stelle kein überwachter Ordner erstellt werden. Überwachte Ordner können nur auf "
            "lokalen Festplatten, die mit dem NTFS-Dateisystem formatiert sind, erstellt werden."));
        return;
    }
    // The result needs no check here: without the folder createLink fails and the error below is
    // logged.
    QDir().mkpath(clientPdfFolder);
    if (!createLink(path, clientPdfFolder))
        Log::error(QStringLiteral(
            "Der überwachte Ordner konnte leider nicht angelegt werden. Bitte starten Sie diese Software mit "
            "Administrationsrechten und versuchen erneut den überwachten Ordner anzulegen."));
}

}  // namespace HotFolder
