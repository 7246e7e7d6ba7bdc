#pragma once

#include <QString>

// The folder the save dialog starts in, kept as [printsmith_settings] savepath
// of Velmora.ini (with a trailing separator).
namespace SaveFolder {

// The stored folder when it is set and exists, else the user's desktop folder
// (the home folder when there is no desktop folder). Ends with a separator.
QString read(const QString& velmoraIni);

// Stores the folder of the chosen file. A settings file that cannot be written
// is left as it is: the folder is then only not remembered.
void remember(const QString& velmoraIni, const QString& chosenFile);

}  // namespace SaveFolder
