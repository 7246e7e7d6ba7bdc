#pragma once

#include <array>

// The 23 columns of the register grid: header (a header beginning with "~"
// names a text key), design width and whether the cell is centred. Widths of
// -1 are computed from the window width (the recipient lines).
namespace RegisterColumns {

struct Column {
    const char* header;
    int designWidth;
    bool centred;
};

inline constexpr std::array<Column, 23> table{{
    {"", 22, false},
    {"", 38, true},
    {"~client_header_recipient", 98, false},
    {"", -1, false},
    {"", -1, false},
    {"", -1, false},
    {"", -1, false},
    {"", -1, false},
    {"Briefpapier", 116, false},
    {"Kostenstelle", 0, false},
    {"~client_header_dispatch", 89, false},
    {"Verarbeitung am", 93, false},
    {"~client_header_registered", 72, false},
    {"~client_header_payment_form", 62, false},
    {"~client_header_color", 60, false},
    {"~client_header_duplex", 45, false},
    {"~client_header_c4", 61, false},
    {"~client_header_pages", 42, true},
    {"~client_header_production", 63, true},
    {"~client_header_postage", 50, true},
    {"~client_header_net", 74, true},
    {"~client_header_created", 116, false},
    {"Gelöscht", 0, false},
}};

inline constexpr int count = int(table.size());

// Columns the grid treats apart.
inline constexpr int mark = 0;
inline constexpr int rowNumber = 1;
inline constexpr int firstRecipientLine = 2;
inline constexpr int lastRecipientLine = 7;
inline constexpr int firstOption = 8;
inline constexpr int costCentre = 9;
inline constexpr int lastOption = 16;
inline constexpr int processDate = 11;
inline constexpr int dateColumn = 21;
inline constexpr int canceled = 22;

// Width of the cost-centre column while cost centres are defined, and of the
// cancellation column on the sent page.
inline constexpr int widenedWidth = 116;

}  // namespace RegisterColumns
