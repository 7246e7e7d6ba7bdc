#pragma once

#include <array>

// The 23 columns of the register grid: header (a header beginning with "~"
// names a text key) and whether the cell is centred. The grid sizes them to
// its font.
namespace RegisterColumns {

struct Column {
    const char* header;
    bool centred;
};

inline constexpr std::array<Column, 23> table{{
    {"", false},
    {"", true},
    {"~client_header_recipient", false},
    {"Zeile 2", false},
    {"Zeile 3", false},
    {"Zeile 4", false},
    {"Zeile 5", false},
    {"Zeile 6", false},
    {"Briefpapier", false},
    {"Kostenstelle", false},
    {"~client_header_dispatch", false},
    {"Verarbeitung am", false},
    {"~client_header_registered", false},
    {"~client_header_payment_form", false},
    {"~client_header_color", false},
    {"~client_header_duplex", false},
    {"~client_header_c4", false},
    {"~client_header_pages", true},
    {"~client_header_production", true},
    {"~client_header_postage", true},
    {"~client_header_net", true},
    {"~client_header_created", false},
    {"Löschung", false},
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

}  // namespace RegisterColumns
