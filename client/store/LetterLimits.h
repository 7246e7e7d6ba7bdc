#pragma once

// What the service puts into one envelope. A sheet is one page printed
// one-sided, or two pages printed two-sided; blank pages of two-sided printing
// count as pages.
namespace letterLimits {

// A DL envelope holds up to 8 sheets; a thicker letter goes in C4.
constexpr int maxSheetsInLongEnvelope = 8;
// Abroad, two-sided letters of up to 16 pages still fit in a DL envelope.
constexpr int maxTwoSidedPagesInLongEnvelope = 2 * maxSheetsInLongEnvelope;
// A C4 envelope holds up to 190 sheets; an inland letter with more goes as a
// parcel in the standard envelope.
constexpr int maxSheetsInC4 = 190;
// A letter abroad has at most 190 sheets: 190 pages one-sided, 380 two-sided.
constexpr int maxSheetsAbroad = 190;
constexpr int maxPagesAbroad = 2 * maxSheetsAbroad;
// A letter inland has at most 6,000 sheets: 6,000 pages one-sided, 12,000
// two-sided.
constexpr int maxSheets = 6000;
constexpr int maxPages = 2 * maxSheets;

// The sheets `pages` pages take.
constexpr int sheets(int pages, bool twoSided) { return twoSided ? (pages + 1) / 2 : pages; }

}  // namespace letterLimits
