#pragma once

#include <QString>

// The file name the save dialog proposes for a job file (a name without folder,
// such as "261214174121001Microsoft Word - Angebot.tmp"): the printer's
// 15-character prefix and the extension are dropped, a dot-suffix still left in
// the title is taken as an extension and replaced by ".pdf" (".pdf" is added
// when there is none), and every "Microsoft Word - " is removed regardless of
// letter case. "Stand 1.2" thus becomes "Stand 1.pdf".
QString proposedPdfName(const QString& jobFileName);
