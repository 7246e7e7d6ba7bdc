#pragma once

#include <QString>

// Copies a file's content to a new file at `to` (replacing a file there) and
// returns true only once the content and the new directory entry are on disk,
// so the source may be deleted afterwards without risking the job.
bool copyDurably(const QString& from, const QString& to);
