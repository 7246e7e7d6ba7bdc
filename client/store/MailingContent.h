#pragma once

#include "client/pdf/PdfObject.h"
#include "client/store/Database.h"
#include "client/store/MailingTypes.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// A mailing or collection read for composing. The selected document of its PDF
// object holds the letter pages, collection members one after the other in
// collection order; for an id without stored rows the object holds no document.
struct MailingContent {
    MailingSettings settings;
    std::unique_ptr<PdfObject> pdf;
    // The mailings (the head too) whose stored letter could not be read into
    // the letter document, in collection order. Their pages are missing, and
    // the page numbers of the paper infos and blank pages no longer hold: such
    // content is incomplete and must not be composed.
    QList<qint64> unreadableMembers;
};

// Reads the mailing with the id, or the whole collection whose head has the id,
// into a new PDF object, with the settings of its first row, the stationery of
// each member and, when it is two-sided, the positions of its blank pages.
// A member whose pages cannot be appended is listed as unreadable after
// showNotice has received "Fehler beim mergen"; showNotice is called on the
// caller's thread, so a worker passes a function that hands the text to the
// main thread.
// Database errors are thrown.
MailingContent fetchMailingContent(Database& database, qint64 id,
                                   const std::function<void(const QString&)>& showNotice);
