#include "client/register/RegisterQuery.h"

#include "client/register/RegisterSearch.h"

namespace {

// The mailings of one register row: the mailing itself, or a collection's head and members.
const char* const rowMailings =
    " JOIN Mailings ON Mailings.Id = MailingOuter.Id OR Mailings.Collection = MailingOuter.Id"
    " WHERE Placeholder.Mailing = Mailings.Id AND ";

}  // namespace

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
    sql += QStringLiteral(
        " WHERE (CollectionIndex is null or CollectionIndex <= 1)"
        // The letters of a splitting run appear when the whole job is stored.
        " AND MailingOuter.Id NOT IN (SELECT Mailing FROM UnfinishedMailings) AND");
    sql += page == RegisterPage::Sent
               ? QStringLiteral(" SentDateTime BETWEEN :RegisterSearchFromDate AND :RegisterSearchToDate")
               : QStringLiteral(
                     " SentDateTime IS NULL AND AddDateTime BETWEEN :RegisterSearchFromDate AND "
                     ":RegisterSearchToDate");
    return sql + registerSearchCondition(search);
}
