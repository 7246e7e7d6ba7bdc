#pragma once

#include <QString>

// Replaces the environment references in text by the variables' values: the
// Windows form %NAME% as well as the shell forms $NAME and ${NAME}, so that a
// configured path written for either world works. A reference to a variable
// that is not set stays as written; a variable set to an empty value gives
// an empty text.
QString expandEnvironmentReferences(const QString& text);
