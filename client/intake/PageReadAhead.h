#pragma once

#include "client/recognition/AddressLines.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

// Reads the pages of a job on a second thread, ahead of the letter splitting
// that consumes them in page order: a PDF object of its own opens the same file,
// makes each page upright A4 and reads its address area. Reading a page is the
// bulk of the splitting work, so storing letters and reading further pages run
// side by side. At most a fixed number of pages is read ahead.
class PageReadAhead {
public:
    PageReadAhead(QString path, QString password, int pageCount);
    ~PageReadAhead();
    PageReadAhead(const PageReadAhead&) = delete;
    PageReadAhead& operator=(const PageReadAhead&) = delete;

    // The lines of the next page (pages are taken in order, from 1); nothing
    // when the reader could not open the file, so the caller reads the page itself.
    std::optional<PageLines> takeNext();

private:
    void readPages();

    const QString path;
    const QString password;
    const int pageCount;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<PageLines> ready;
    bool failed = false;
    bool stopping = false;
    std::thread reader;
};
