#pragma once

#include <QByteArray>

#include <vector>

// A DataMatrix symbol as its grid of modules, encoded by libdmtx (ASCII
// scheme, the smallest square size that holds the text). Row 0 is the top row;
// the finder pattern (solid left and bottom edge) is part of the grid, the
// quiet zone is not.
class DataMatrixSymbol {
public:
    // Throws std::runtime_error when libdmtx cannot encode the text.
    explicit DataMatrixSymbol(const QByteArray& text);

    int size() const { return modules; }  // modules per side
    bool isDark(int column, int row) const { return dark[row * modules + column]; }

private:
    int modules = 0;
    std::vector<bool> dark;
};
