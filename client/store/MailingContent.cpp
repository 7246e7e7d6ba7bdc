/*
 * One query delivers the head and its members in collection order, and a single pass over the rows
 * builds both the merged letter document and the settings that go with it. The first row supplies
 * the options and the document the later letters are appended to. A running start page ties
 * stationery and blank pages to each member. Letters that fail to load or merge are recorded while
 * the pass goes on.
 */
#include "client/store/MailingContent.h"

#include "client/base/Log.h"
#include "client/store/DuplexBlankPages.h"

namespace {

// The columns of the content query.
enum Column {
    // The values are the column numbers of the result, so their order must follow the select list
    // in fetchMailingContent.
    dataColumn,
    regionColumn,
    colorColumn,
    duplexColumn,
    c4Column,
    certifiedMailColumn,
    paymentFormColumn,
    collectionColumn,
    collectionIndexColumn,
    paperColumn,
    sentDateTimeColumn,
    pageCountColumn,
    idColumn,
};

int intColumn(const QueryResult& row, Column column) { return int(row.columnInt64(column)); }

MailingSettings settingsOf(const QueryResult& row) {
    MailingSettings settings;
    // Filled by position: the order must match the fields of MailingOptions, and since all are
    // int, a swap would still compile.
    settings.options = {intColumn(row, regionColumn),        intColumn(row, colorColumn),
                        intColumn(row, duplexColumn),        intColumn(row, c4Column),
                        intColumn(row, certifiedMailColumn), intColumn(row, paymentFormColumn)};
    settings.collection = intColumn(row, collectionColumn);
    settings.collectionIndex = intColumn(row, collectionIndexColumn);
    settings.sent = !row.isNull(sentDateTimeColumn);
    return settings;
}

// Loads a member's letter and appends its pages to the letter document.
bool appendMember(PdfObject& pdf, int letterDocument, const QByteArray& letter) {
    // Without a letter document, because the first row's letter failed to load, every later member
    // is refused too and ends up in the unreadable list.
    if (letterDocument == 0 || !pdf.loadFromMemory(letter)) return false;
    // Loading has made the new document the selected one, so its number must be taken before the
    // selection goes back to the letter document.
    const int member = pdf.selectedDocument();
    pdf.selectDocument(letterDocument);
    return pdf.mergeDocument(member);
}

}  // namespace

MailingContent fetchMailingContent(Database& database, qint64 id,
                                   const std::function<void(const QString&)>& showNotice) {
    Log::debug(
        QStringLiteral("Die zentrale Funktion zum Abrufen der Inhaltsdaten einer Sendung oder "
                       "Collection wurde aufgerufen"));
    MailingContent mailing{{}, std::make_unique<PdfObject>(), {}};
    MailingSettings& settings = mailing.settings;
    PdfObject& pdf = *mailing.pdf;

    database.addIntegerParameter(":Id", id);
    // The inner join yields no row for a mailing without a Content row, so such a mailing is
    // neither merged nor listed as unreadable.
    QueryResult row = database.query(
        QStringLiteral("Select Content.Data, Region, Color, Duplex, C4, CertifiedMail, PaymentForm, Collection, "
                       "CollectionIndex, Paper, SentDateTime, PageCount, Mailings.Id FROM Mailings"
                       " JOIN Content ON Content.Mailing = Mailings.Id WHERE Mailings.Id = :Id"
                       " OR Mailings.Collection = :Id ORDER BY Mailings.CollectionIndex ASC"));
    Log::debug(QStringLiteral("Die SQL-Abfrage wurde durchgeführt"));

    int letterDocument = 0;
    int start = 1;  // the member's first page in the letter document
    for (bool first = true; !row.eof(); row.next(), first = false) {
        const qint64 member = row.columnInt64(idColumn);
        if (first) {
            Log::debug(QStringLiteral("Verarbeite die erste zurückgelieferte Zeile"));
            settings = settingsOf(row);
            if (pdf.loadFromMemory(row.columnBlob(dataColumn)))
                letterDocument = pdf.selectedDocument();
            else
                mailing.unreadableMembers << member;
        } else {
            Log::debug(QStringLiteral("Verarbeite eine weitere zurückgelieferte Zeile"));
            if (!appendMember(pdf, letterDocument, row.columnBlob(dataColumn))) {
                showNotice(QStringLiteral("Fehler beim mergen"));
                mailing.unreadableMembers << member;
            }
        }
        const int pageCount = intColumn(row, pageCountColumn);
        if (const int paper = intColumn(row, paperColumn); paper != 0)
            settings.paperInfos << PaperInfo{paper, start, pageCount};
        // The first row's duplex value decides for the whole collection; the members' own values
        // are not read.
        if (settings.options.duplex == 1) {
            Log::debug(
                QStringLiteral("Duplex ist für diese Sendung bzw. Sammlung aktiv. Durchlaufe daher "
                               "die entsprechenden Routinen."));
            planBlankPages(settings.placeholders, {member, start, pageCount}, readActivePlaceholders(database, member));
        }
        // Uses the stored page count, even when the letter could not be read. Members of 3, 2 and
        // 4 pages start at 1, 4 and 6; blank pages are left out here because planBlankPages adds
        // the shift.
        start += pageCount;
    }
    return mailing;
}
