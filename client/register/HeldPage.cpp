/*
 * Shrinks register rows to small records while a page is being read, then joins the records of all
 * parts into one list with its sort order.
 */
#include "client/register/HeldPage.h"

#include "platform/MemoryTuning.h"

namespace {

// From this many rows on, the memory the sort keys took goes back to the system.
constexpr size_t largePage = 100'000;

}  // namespace

HeldRow HeldRow::of(const RegisterRow& row) {
    HeldRow held;
    held.production = row.production;
    held.postage = row.postage;
    held.id = row.id;
    held.selected = row.selected;
    held.cancelled = row.canceledDateTime != 0;
    held.matches = row.matchesSearch;
    for (int line = 4; line <= RegisterRow::recipientLineCount; ++line)
        if (!row.recipientLine(line).isEmpty()) held.lines |= quint8(1 << (line - 4));
    return held;
}

HeldPage readHeldPage(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                      RegisterSort sort) {
    RegisterSortKeys keys(sort, input.page);
    std::vector<std::vector<HeldRow>> parts;
    readWholePage(
        database, input, settings,
        [&](size_t count) {
            keys.begin(count);
            // Sized before rows arrive, so each part appends to its own vector and the outer one
            // never moves.
            parts.resize(count);
        },
        [&](size_t part, RegisterRow& row) {
            // Key and record go in together, under the same part number: the order's indices fit
            // page.rows only while both keep this sequence and the parts are joined ascending.
            keys.add(part, row);
            parts[part].push_back(HeldRow::of(row));
        });
    HeldPage page;
    page.sort = sort;
    size_t count = 0;
    for (const std::vector<HeldRow>& part : parts) count += part.size();
    page.rows.reserve(count);
    for (std::vector<HeldRow>& part : parts) {
        page.rows.insert(page.rows.end(), part.begin(), part.end());
        part = {};
    }
    page.order = keys.order();
    if (page.rows.size() >= largePage) platform::returnFreedMemory();
    return page;
}
