#pragma once

#include <QtGlobal>

#include <chrono>

namespace platform {

// How long one Ghostscript run may take before it counts as hung and is ended:
// a base for the start-up and a heavy first page, and a share for every page.
//
// The defaults leave a wide margin for a 6,000-page job on a slow machine.
// Measured on a 2-core machine busy with a parallel build: the PDF writer
// converts 6,000 pages of text letters from PostScript in 8 s and rewrites them
// into grey in 29 s (5 ms a page); a page that is a full 150-dpi colour picture
// takes 0.5 s to convert and 1.1 s to turn grey. One second a page gives text
// letters 200 times their time, enough for a machine many times slower, and
// covers pages of pictures on a machine like this one; 6,000 pages get 1 h 41
// min. A hung run of a short letter ends after about a minute.
struct GhostscriptTimeLimit {
    std::chrono::milliseconds base = std::chrono::seconds(60);
    std::chrono::milliseconds perPage = std::chrono::seconds(1);

    std::chrono::milliseconds forPages(qint64 pages) const { return base + perPage * pages; }

    // A PostScript job's page count is known only once Ghostscript has read it;
    // its size stands in: every started 4 KB counts as a page (a page of text
    // letters takes 3.5 KB, one with pictures far more), so that the estimate
    // errs on the long side.
    std::chrono::milliseconds forPostScriptBytes(qint64 bytes) const { return forPages((bytes + 4095) / 4096); }
};

}  // namespace platform
