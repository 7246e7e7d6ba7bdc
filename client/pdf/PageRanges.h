#pragma once

#include <QString>

#include <vector>

// The pages named by a range list such as "4,5,6" or "1-3,7" (1-based, blanks
// allowed around the numbers), as 0-based page indexes in the order given.
// Empty when the list is empty, malformed, descending within a range, or names
// a page outside 1…pageCount.
std::vector<int> parsePageRanges(const QString& ranges, int pageCount);
