/*
 * A producer thread makes pages upright and reads them in order into a queue, from which takeNext
 * hands them out one at a time. Both sides share one mutex and one condition variable, so each
 * change wakes every waiter, which then checks its own condition again. The slow page work is done
 * without the lock.
 */
#include "client/intake/PageReadAhead.h"

#include "client/intake/PageNormalisation.h"
#include "client/pdf/PdfObject.h"
#include "client/recognition/ReadAddressArea.h"

namespace {

// Enough to keep the reader busy while a letter is stored, small in memory.
constexpr size_t maximumPagesAhead = 64;

}  // namespace

// Starting the thread needs the lock, the queue and the flags already built, so reader must stay
// the last member.
PageReadAhead::PageReadAhead(QString path, QString password, int pageCount)
    : path(std::move(path)), password(std::move(password)), pageCount(pageCount), reader([this] { readPages(); }) {}

PageReadAhead::~PageReadAhead() {
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    changed.notify_all();
    reader.join();
}

void PageReadAhead::readPages() {
    PdfObject pdf;
    const bool opened = pdf.loadFromFile(path) || (!password.isEmpty() && pdf.loadFromFile(path, password));
    if (!opened || pdf.pageCount() != pageCount) {
        std::lock_guard guard(lock);
        failed = true;
        changed.notify_all();
        return;
    }
    for (int page = 1; page <= pageCount; ++page) {
        NormalizePagesToA4(pdf, page);
        PageLines lines = ReadAddressArea(pdf, page);
        std::unique_lock guard(lock);
        // With 64 pages queued, the reader waits here holding the 65th until one is taken or the
        // destructor stops it.
        changed.wait(guard, [&] { return stopping || ready.size() < maximumPagesAhead; });
        if (stopping) return;
        ready.push_back(std::move(lines));
        changed.notify_all();
    }
}

// Call this at most pageCount times: after the last page nothing would end the wait.
std::optional<PageLines> PageReadAhead::takeNext() {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return failed || !ready.empty(); });
    if (ready.empty()) return std::nullopt;
    PageLines lines = std::move(ready.front());
    ready.pop_front();
    changed.notify_all();
    return lines;
}
