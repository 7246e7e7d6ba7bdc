/*
 * Turns a register search into the pieces of a query: a join, a condition and the parameters. All
 * three test the same text for emptiness, so join, condition and binding must come from the same
 * search.
 */
#include "client/register/RegisterSearch.h"

#include "client/store/Database.h"
#include "client/store/StoredDateTime.h"

QString registerSearchPattern(const QString& text) {
    QString pattern = text;
    // The escape character first, so that the escapes added below stay escapes.
    pattern.replace(u'\\', QStringLiteral("\\\\"));
    pattern.replace(u'%', QStringLiteral("\\%"));
    pattern.replace(u'_', QStringLiteral("\\_"));
    // The wildcards come in only after a typed % or _ is escaped, or they would be escaped too:
    // 5%* becomes 5\%*, then 5\%%, and at the end %5\%%%.
    pattern.replace(u'*', u'%');
    pattern.replace(u'.', u'_');
    return u'%' + pattern + u'%';
}

QString registerSearchJoin(const RegisterSearch& search, const QString& mailings) {
    return search.text.isEmpty() ? QString()
                                 : QStringLiteral(" LEFT JOIN LetterText ON LetterText.Mailing = %1.Id").arg(mailings);
}

QString registerSearchCondition(const RegisterSearch& search) {
    return search.text.isEmpty() ? QString() : QStringLiteral(" AND Text LIKE :RegisterSearch ESCAPE '\\'");
}

void bindRegisterSearch(Database& database, const RegisterSearch& search) {
    database.addTextParameter(":RegisterSearchFromDate", StoredDateTime::text(search.from));
    database.addTextParameter(":RegisterSearchToDate", StoredDateTime::text(search.to) + "T23:59:59");
    if (!search.text.isEmpty()) database.addTextParameter(":RegisterSearch", registerSearchPattern(search.text));
}
