#pragma once

#include <QByteArray>
#include <QString>

// Renames the file (an encoded path) into the folder (with trailing separator)
// under the name, or, when a file of that name is already there, under
// "<base> (2)<ext>", "<base> (3)<ext>", …: a job waiting in the intake folder
// is never replaced. A name that would exceed the 255 bytes a file name may
// have is shortened before its extension, between characters. Returns 0 and
// sets placedAs to the new path, or returns the errno of the failed rename
// (EXDEV when the file lies on another file system).
int placeUnderFreeName(const QByteArray& file, const QString& folder, const QString& name, QString& placedAs);
