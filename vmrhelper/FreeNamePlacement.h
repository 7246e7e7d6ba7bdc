#pragma once

#include <QString>

// Renames the file into the folder (with trailing separator) under the name,
// or, when a file of that name is already there, under "<base> (2)<ext>",
// "<base> (3)<ext>", …: a job waiting in the intake folder is never replaced.
// Returns 0 and sets placedAs to the new path, or returns the errno of the
// failed rename (EXDEV when the file lies on another file system).
int placeUnderFreeName(const QString& file, const QString& folder, const QString& name, QString& placedAs);
