#pragma once

#include <QString>

// Replaces the environment references in text by the variables' values: the
// Windows form %NAME% as well as the shell forms $NAME and ${NAME}, so that a
// configured path written for either world works. The Windows folders a path
// written on Windows names stand for their places here when the variable is
// not set (names compared without case, as Windows does): %USERPROFILE% and
// %HOMEPATH% for the home folder, %HOMEDRIVE% for nothing (so that
// %HOMEDRIVE%%HOMEPATH% is the home folder too) and %APPDATA% for the roaming
// application data root. Any other reference to a variable that is not set
// stays as written; a variable set to an empty value gives an empty text.
QString expandEnvironmentReferences(const QString& text);
