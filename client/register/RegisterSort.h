#pragma once

#include "client/register/RegisterPage.h"
#include "client/register/RegisterRow.h"

#include <memory>
#include <vector>

// The register's sort: a column of the grid and a direction.
struct RegisterSort {
    int column = 14;
    bool descending = false;

    // A click on a column header flips the direction, whatever column was
    // sorted before, and sorts by that column.
    RegisterSort afterHeaderClick(int clickedColumn) const { return {clickedColumn, !descending}; }

    friend bool operator==(const RegisterSort&, const RegisterSort&) = default;
};

// The sort keys of the rows of a page, taken in parts as the rows are read,
// each part on a thread of its own, and the order they give.
class RegisterSortKeys {
public:
    RegisterSortKeys(RegisterSort sort, RegisterPage page);
    ~RegisterSortKeys();
    // Before any row: the number of parts.
    void begin(size_t parts);
    // Takes the key of the part's next row; the rows of a part come in the
    // order of their ids. Different parts may be added to on different threads.
    void add(size_t part, const RegisterRow& row);
    // The order of all rows, as sortedRowOrder gives it, where the index of a
    // row counts the rows of the parts before it. Lets the keys go.
    std::vector<int> order();

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

// The order of the rows sorted by the sort key of the sort column, rows with
// equal keys in the order of their mailing ids (the order they are read in):
// element i is the index in `rows` of the row shown at position i. The date
// column sorts by the sent date on the sent page and by the added date otherwise.
std::vector<int> sortedRowOrder(const RegisterRows& rows, RegisterSort sort, RegisterPage page);

// Whether row a stands before row b in that order.
bool sortsBefore(const RegisterRow& a, const RegisterRow& b, RegisterSort sort, RegisterPage page);
