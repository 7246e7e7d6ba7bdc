#pragma once

#include <QByteArray>

// Copies a file's content to a new file at `to` (replacing a file there) and
// returns true only once the content and the new directory entry are on disk,
// so the source may be deleted afterwards without risking the job. The paths
// are encoded file names.
bool copyDurably(const QByteArray& from, const QByteArray& to);

// Writes the folder's entries to disk: a file deleted or renamed there stays
// so after a crash. False when that fails.
bool syncFolder(const QByteArray& folder);
