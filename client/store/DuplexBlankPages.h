#pragma once

#include "client/store/Database.h"
#include "client/store/MailingTypes.h"

#include <QList>

// The blank pages of a two-sided mailing or collection. Each member must begin
// on a front side, and the whole document must end on a back side; besides
// these separator pages, a member's active Placeholder rows add blank pages of
// their own.

// One member in collection order (a single mailing is its own only member).
struct DuplexMember {
    qint64 id = 0;
    int start = 1;  // first page in the letter document, blank pages not counted
    int pageCount = 0;
};

// The member's active blank pages as stored: Placeholder rows of Type 1 or 2
// with Mode 1, by ascending Position.
UnmodifiedPlaceholders readActivePlaceholders(Database& database, qint64 mailingId);

// Appends the member's blank pages, at their final page numbers, to those
// already planned for the members before it: its active placeholders shifted by
// every page before the member, then a separator page (type 0) when the page
// after the member would be even.
void planBlankPages(QList<AdaptedPlaceholder>& planned, const DuplexMember& member,
                    const UnmodifiedPlaceholders& activePlaceholders);
