#include "client/register/RegisterQuery.h"

#include "client/register/RegisterSearch.h"
#include "client/store/Database.h"

#include <QHash>

namespace {

// The mailings of one register row: the mailing itself, or a collection's head and members.
const char* const rowMailings =
    " JOIN Mailings ON Mailings.Id = MailingOuter.Id OR Mailings.Collection = MailingOuter.Id"
    " WHERE Placeholder.Mailing = Mailings.Id AND ";

// The search's days: the sent page's by the sent date, the other's by the added date.
QString searchDays(RegisterPage page) {
    return page == RegisterPage::Sent
               ? QStringLiteral("SentDateTime BETWEEN :RegisterSearchFromDate AND :RegisterSearchToDate")
               : QStringLiteral("AddDateTime BETWEEN :RegisterSearchFromDate AND :RegisterSearchToDate");
}

// Whether the search lets a row of the whole page through, as one expression;
// the letter text is looked up by its key.
QString matchesSearch(RegisterPage page, const RegisterSearch& search) {
    QString sql = searchDays(page);
    if (!search.text.isEmpty())
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM LetterText WHERE LetterText.Mailing = MailingOuter.Id") +
               registerSearchCondition(search) + u')';
    return sql;
}

// The rows of the page: every column of the register that a mailing's own row
// holds; for the whole page also whether the search lets the row through.
QString pageRowsQuery(RegisterPage page, const RegisterSearch& search, bool wholePage) {
    QString sql = QStringLiteral(
        "SELECT MailingOuter.Id, MailingOuter.Recipient, PageCount, Region, Color, Duplex, C4, CertifiedMail, "
        "PaymentForm, Selected, AddDateTime, SentDateTime, Production, ProductionVAT, Postage, PostageVAT, "
        "MailingOuter.Paper, Paper.name, Collection, CostCentre, ProcessDateTime, CanceledDateTime, "
        "MailingOuter.RecipientRecognised");
    if (wholePage) sql += QStringLiteral(", (") + matchesSearch(page, search) + u')';
    sql += QStringLiteral(" FROM Mailings AS MailingOuter LEFT JOIN Paper ON Paper.Id = MailingOuter.Paper");
    if (!wholePage) sql += registerSearchJoin(search, QStringLiteral("MailingOuter"));
    return sql;
}

// The rows a page lists on any day and for any text.
QString wholePageConditions(RegisterPage page) {
    return QStringLiteral(
               " WHERE (CollectionIndex is null or CollectionIndex <= 1)"
               // The letters of a splitting run appear when the whole job is stored.
               " AND MailingOuter.Id NOT IN (SELECT Mailing FROM UnfinishedMailings) AND") +
           (page == RegisterPage::Sent ? QStringLiteral(" SentDateTime IS NOT NULL")
                                       : QStringLiteral(" SentDateTime IS NULL"));
}

// The conditions of a page, shared by both forms of the register query.
QString pageConditions(RegisterPage page, const RegisterSearch& search) {
    return wholePageConditions(page) + QStringLiteral(" AND ") + searchDays(page) + registerSearchCondition(search);
}

// The blank pages of each mailing that has any.
struct BlankPages {
    qint64 attachments = 0;   // active, after attached PDF files
    qint64 activeMerges = 0;  // active, between merged documents
    qint64 merges = 0;        // between merged documents, active or not
    qint64 active = 0;        // all active ones
};

const char* const blankPagesOfMailings =
    "SELECT Mailing, SUM(Type = 1 AND Mode = 1), SUM(Type = 2 AND Mode = 1), SUM(Type = 2), SUM(Mode = 1) "
    "FROM Placeholder";

// A letter counts towards the blank pages of a collection when its pages and
// active blank pages make an odd number; a letter without a page count never does.
qint64 oddLetter(bool pageCountKnown, qint64 pages, qint64 activeBlankPages) {
    return pageCountKnown && (pages + activeBlankPages) % 2 == 1 ? 1 : 0;
}

// What the other letters of a collection (those whose Collection names the
// row's id but which are not the row itself) add to the row.
struct OtherLetters {
    qint64 count = 0;
    qint64 pages = 0;
    qint64 withPaper = 0;
    BlankPages blankPages;
    qint64 odd = 0;
};

// The ids travel as one bound JSON array, never as statement text.
// The blank pages of the selected rows' letters: those of the rows
// themselves and of the other letters of their collections.
QHash<qint64, BlankPages> readBlankPages(Database& database, const RegisterRowSelection& selection) {
    QString sql = QString::fromLatin1(blankPagesOfMailings);
    database.addIntegerParameter(":FromId", selection.fromId);
    database.addIntegerParameter(":ToId", selection.toId);
    if (selection.ids) {
        database.addIdListParameter(":Ids", *selection.ids);
        sql += QStringLiteral(
            " WHERE Mailing BETWEEN :FromId AND :ToId AND Mailing IN (SELECT value FROM json_each(:Ids)) OR Mailing IN "
            "(SELECT Id FROM Mailings WHERE Collection BETWEEN :FromId AND :ToId AND Collection IN (SELECT value "
            "FROM json_each(:Ids)))");
    } else {
        sql += QStringLiteral(
            " WHERE Mailing BETWEEN :FromId AND :ToId OR Mailing IN (SELECT Id FROM Mailings WHERE Collection "
            "BETWEEN :FromId AND :ToId)");
    }
    QHash<qint64, BlankPages> pages;
    for (QueryResult row = database.query(sql + QStringLiteral(" GROUP BY Mailing")); !row.eof(); row.next())
        pages.insert(row.columnInt64(0),
                     {row.columnInt64(1), row.columnInt64(2), row.columnInt64(3), row.columnInt64(4)});
    return pages;
}

QHash<qint64, OtherLetters> readOtherLetters(Database& database, const QHash<qint64, BlankPages>& blankPages,
                                             const RegisterRowSelection& selection) {
    QString sql = QStringLiteral(
        "SELECT Collection, Id, PageCount, Paper IS NOT NULL FROM Mailings "
        "WHERE Collection BETWEEN :FromId AND :ToId AND Collection <> Id");
    database.addIntegerParameter(":FromId", selection.fromId);
    database.addIntegerParameter(":ToId", selection.toId);
    if (selection.ids) {
        database.addIdListParameter(":Ids", *selection.ids);
        sql += QStringLiteral(" AND Collection IN (SELECT value FROM json_each(:Ids))");
    }
    QHash<qint64, OtherLetters> others;
    for (QueryResult row = database.query(sql); !row.eof(); row.next()) {
        OtherLetters& letters = others[row.columnInt64(0)];
        const BlankPages own = blankPages.value(row.columnInt64(1));
        const bool pagesKnown = !row.isNull(2);
        ++letters.count;
        letters.pages += row.columnInt64(2);
        letters.withPaper += row.columnInt64(3);
        letters.blankPages.attachments += own.attachments;
        letters.blankPages.activeMerges += own.activeMerges;
        letters.blankPages.merges += own.merges;
        letters.odd += oddLetter(pagesKnown, row.columnInt64(2), own.active);
    }
    return others;
}

}  // namespace

void readRegisterRows(Database& database, RegisterPage page, const RegisterSearch& search,
                      const RegisterRowSelection& selection, const RegisterQueryRowHandler& handle) {
    const QHash<qint64, BlankPages> blankPages = readBlankPages(database, selection);
    const QHash<qint64, OtherLetters> others = readOtherLetters(database, blankPages, selection);
    QString sql = pageRowsQuery(page, search, selection.wholePage) +
                  (selection.wholePage ? wholePageConditions(page) : pageConditions(page, search)) +
                  QStringLiteral(" AND MailingOuter.Id BETWEEN :FromId AND :ToId");
    database.addIntegerParameter(":FromId", selection.fromId);
    database.addIntegerParameter(":ToId", selection.toId);
    if (selection.ids) {
        database.addIdListParameter(":Ids", *selection.ids);
        sql += QStringLiteral(" AND MailingOuter.Id IN (SELECT value FROM json_each(:Ids))");
    }
    bindRegisterSearch(database, search);
    RegisterQueryRow data;
    for (QueryResult row = database.query(sql + QStringLiteral(" ORDER BY MailingOuter.Id")); !row.eof(); row.next()) {
        data.id = row.columnInt64(0);
        const qint64 collection = row.columnInt64(18);
        data.isCollection = !row.isNull(18);
        const OtherLetters members = others.value(data.id);
        const BlankPages own = blankPages.value(data.id);
        const QString recipient = row.columnText(1);
        // A collection's recipient with its count prefix; NULL stays NULL.
        data.recipient = data.isCollection && !recipient.isNull()
                             ? QString::number(members.count + 1) + QStringLiteral(" Sendungen: ") + recipient
                             : recipient;
        const qint64 ownPages = row.columnInt64(2);
        // A collection's pages are those of the letters that name it, the head among them.
        data.pageCount = data.isCollection ? (collection == data.id ? ownPages : 0) + members.pages : ownPages;
        data.region = row.columnInt64(3);
        data.color = row.columnInt64(4);
        data.duplex = row.columnInt64(5);
        data.c4 = row.columnInt64(6);
        data.certifiedMail = row.columnInt64(7);
        data.paymentForm = row.columnInt64(8);
        data.selected = row.columnInt64(9);
        data.addDateTime = row.columnText(10);
        data.sentDateTime = row.columnText(11);
        data.production = row.columnText(12);
        data.productionVat = row.columnText(13);
        data.postage = row.columnText(14);
        data.postageVat = row.columnText(15);
        data.paper = row.columnInt64(16);
        data.paperName = row.columnText(17);
        data.pdfAttachmentPlaceholderCount = own.attachments + members.blankPages.attachments;
        data.numberOfActiveMergePlaceholder = own.activeMerges + members.blankPages.activeMerges;
        data.numberOfActiveAndInactiveMergePlaceholder = own.merges + members.blankPages.merges;
        data.implodePlaceholderCount = oddLetter(!row.isNull(2), ownPages, own.active) + members.odd;
        data.atLeastOneHasPaper = (row.isNull(16) ? 0 : 1) + members.withPaper;
        data.costCentre = row.columnText(19);
        data.processDateTime = row.columnText(20);
        data.canceledDateTime = row.columnText(21);
        data.recipientRecognised = row.columnInt64(22) == 1;
        data.matchesSearch = !selection.wholePage || row.columnInt64(23) == 1;
        handle(data);
    }
}

QList<qint32> readRegisterRowIds(Database& database, RegisterPage page, const RegisterSearch& search,
                                 const RegisterRowSelection& selection) {
    const QString sql = QStringLiteral("SELECT MailingOuter.Id FROM Mailings AS MailingOuter") +
                        registerSearchJoin(search, QStringLiteral("MailingOuter")) + pageConditions(page, search) +
                        QStringLiteral(" AND MailingOuter.Id BETWEEN :FromId AND :ToId ORDER BY MailingOuter.Id");
    database.addIntegerParameter(":FromId", selection.fromId);
    database.addIntegerParameter(":ToId", selection.toId);
    bindRegisterSearch(database, search);
    QList<qint32> ids;
    for (QueryResult row = database.query(sql); !row.eof(); row.next()) ids << qint32(row.columnInt64(0));
    return ids;
}

QString registerQueryText(RegisterPage page, const RegisterSearch& search) {
    QString sql = QStringLiteral(
        "SELECT MailingOuter.Id, (CASE WHEN Collection is null THEN MailingOuter.Recipient ELSE ("
        "(SELECT COUNT(*) FROM Mailings WHERE ID = MailingOuter.Id OR Collection = MailingOuter.Id)"
        " || \" Sendungen: \" || MailingOuter.Recipient) END) as Recipient"
        ", (CASE WHEN Collection is null THEN PageCount ELSE (SELECT SUM(PageCount) from Mailings "
        "WHERE Collection = MailingOuter.Id) END) as PageCount"
        ", Region, Color, Duplex, C4, CertifiedMail, PaymentForm"
        ", Selected, AddDateTime, SentDateTime, Production, ProductionVAT, Postage, PostageVAT"
        ", MailingOuter.Paper, Paper.name"
        ", (CASE WHEN Collection is null THEN 0 ELSE 1 END) as IsCollection");
    sql += QStringLiteral(", (SELECT COUNT(*) FROM Placeholder") + rowMailings +
           "(Placeholder.Type = 1 AND Placeholder.Mode = 1)) AS PdfAttachmentPlaceholderCount";
    sql += QStringLiteral(", (SELECT COUNT(*) FROM Placeholder") + rowMailings +
           "(Placeholder.Type = 2 AND Placeholder.Mode = 1)) AS NumberOfActiveMergePlaceholder";
    sql += QStringLiteral(", (SELECT COUNT(*) FROM Placeholder") + rowMailings +
           "Placeholder.Type = 2) AS NumberOfActiveAndInactiveMergePlaceholder";
    sql += QStringLiteral(
        ", (SELECT SUM(ZeroOrOne) FROM ("
        "SELECT CASE WHEN (PageCount + COUNT(CASE WHEN Placeholder.Mode = 1 THEN 1 ELSE NULL END)) % 2 = 1 "
        "THEN 1 ELSE 0 END AS ZeroOrOne FROM Mailings LEFT JOIN Placeholder ON Placeholder.Mailing = Mailings.Id"
        " WHERE Mailings.Id = MailingOuter.Id OR Mailings.Collection = MailingOuter.Id GROUP BY Mailings.Id"
        ")) AS ImplodePlaceholderCount"
        ", (SELECT COUNT(*) FROM Mailings WHERE (Mailings.Id = MailingOuter.Id OR Mailings.Collection = "
        "MailingOuter.Id) and Paper IS NOT NULL) AS AtLeastOneHasPaper"
        ", CostCentre, ProcessDateTime, CanceledDateTime, MailingOuter.RecipientRecognised"
        " FROM Mailings AS MailingOuter LEFT JOIN Paper ON Paper.Id = MailingOuter.Paper");
    sql += registerSearchJoin(search, QStringLiteral("MailingOuter"));
    return sql + pageConditions(page, search);
}
