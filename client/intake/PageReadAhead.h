#pragma once

#include "client/recognition/AddressLines.h"

#include <QString>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Reads the pages of a job on reader threads, ahead of the letter splitting
// that consumes them in page order: each reader opens the same file in a PDF
// object of its own, makes its pages upright A4 and reads their address areas,
// the pages dealt out in turn (reader k of n takes pages k+1, k+1+n, ...).
// Reading a page is the bulk of the splitting work, so several readers and the
// storing of letters run side by side. At most a fixed number of pages is
// read ahead of the consumer.
class PageReadAhead {
public:
    PageReadAhead(QString path, QString password, int pageCount);
    ~PageReadAhead();
    PageReadAhead(const PageReadAhead&) = delete;
    PageReadAhead& operator=(const PageReadAhead&) = delete;

    // The lines of the next page (pages are taken in order, from 1); nothing
    // when a reader could not open the file, so the caller reads the page itself.
    std::optional<PageLines> takeNext();

    // How many readers a job of this many pages gets on this machine.
    static int readerCount(int pageCount);

private:
    void readPages(int firstPage, int step);

    const QString path;
    const QString password;
    const int pageCount;

    std::mutex lock;
    std::condition_variable changed;
    std::map<int, PageLines> ready;  // by page number
    int nextPage = 1;                // the page takeNext hands out next
    bool failed = false;
    bool stopping = false;
    std::vector<std::thread> readers;
};
