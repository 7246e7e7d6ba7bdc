#include "client/intake/PageReadAhead.h"

#include "client/intake/PageNormalisation.h"
#include "client/pdf/PdfObject.h"
#include "client/recognition/ReadAddressArea.h"
#include "platform/UsableCores.h"

#include <algorithm>

namespace {

// Enough to keep every reader busy while a letter is stored, small in memory.
constexpr int maximumPagesAhead = 64;
// Past a few readers the storing of letters on the consumer's thread is the limit.
constexpr int maximumReaders = 4;
// A reader opens the whole file again: not worth it for a short job.
constexpr int pagesPerExtraReader = 8;

}  // namespace

int PageReadAhead::readerCount(int pageCount) {
    // At least two, also on two cores: the consumer stores letters only part of
    // the time, and two readers keep both cores busy while it waits.
    const int wanted = std::clamp(platform::usableCores() - 1, 2, maximumReaders);
    return std::clamp(pageCount / pagesPerExtraReader, 1, wanted);
}

PageReadAhead::PageReadAhead(QString path, QString password, int pageCount)
    : path(std::move(path)), password(std::move(password)), pageCount(pageCount) {
    const int count = readerCount(pageCount);
    for (int reader = 0; reader < count; ++reader)
        readers.emplace_back([this, reader, count] { readPages(reader + 1, count); });
}

PageReadAhead::~PageReadAhead() {
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& reader : readers) reader.join();
}

void PageReadAhead::readPages(int firstPage, int step) {
    PdfObject pdf;
    const bool opened = pdf.loadFromFile(path) || (!password.isEmpty() && pdf.loadFromFile(path, password));
    if (!opened || pdf.pageCount() != pageCount) {
        std::lock_guard guard(lock);
        failed = true;
        changed.notify_all();
        return;
    }
    for (int page = firstPage; page <= pageCount; page += step) {
        {
            std::unique_lock guard(lock);
            changed.wait(guard, [&] { return stopping || failed || page < nextPage + maximumPagesAhead; });
            if (stopping || failed) return;
        }
        NormalizePagesToA4(pdf, page);
        PageLines lines = ReadAddressArea(pdf, page);
        std::lock_guard guard(lock);
        ready.emplace(page, std::move(lines));
        changed.notify_all();
    }
}

std::optional<PageLines> PageReadAhead::takeNext() {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return failed || ready.count(nextPage) > 0; });
    const auto found = ready.find(nextPage++);
    changed.notify_all();
    if (found == ready.end()) return std::nullopt;
    PageLines lines = std::move(found->second);
    ready.erase(found);
    return lines;
}
