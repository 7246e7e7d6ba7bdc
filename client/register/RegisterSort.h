#pragma once

#include "client/register/RegisterPage.h"
#include "client/register/RegisterRow.h"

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

// The order of the rows sorted by the sort key of the sort column, rows with
// equal keys in the order of their mailing ids (the order they are read in):
// element i is the index in `rows` of the row shown at position i. The date
// column sorts by the sent date on the sent page and by the added date otherwise.
std::vector<int> sortedRowOrder(const RegisterRows& rows, RegisterSort sort, RegisterPage page);

// Whether row a stands before row b in that order.
bool sortsBefore(const RegisterRow& a, const RegisterRow& b, RegisterSort sort, RegisterPage page);
