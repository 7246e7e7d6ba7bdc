/*
 * Turns a page list into indexes, giving up entirely at the first bad part.
 */
#include "client/pdf/PageRanges.h"

#include <QStringList>

std::vector<int> parsePageRanges(const QString& ranges, int pageCount) {
    std::vector<int> pages;
    for (const QString& part : ranges.split(u',')) {
        const QStringList bounds = part.split(u'-');
        if (bounds.size() > 2) return {};
        bool firstOk = false;
        bool lastOk = false;
        const int first = bounds.front().trimmed().toInt(&firstOk);
        // Without a dash, front and back are the same text: "7" gives 7 to 7, index 6.
        const int last = bounds.back().trimmed().toInt(&lastOk);
        if (!firstOk || !lastOk || first < 1 || first > last || last > pageCount) return {};
        for (int page = first; page <= last; ++page) pages.push_back(page - 1);
    }
    return pages;
}
