#pragma once

#include <QDate>
#include <QString>

class Database;

// What the register's search controls ask for: mailings added (on the sent
// page: sent) from one day to another, both whole days included, and whose
// letter text contains the search text. The collections read the same search.
struct RegisterSearch {
    QDate from = QDate(2000, 1, 1);
    QDate to = QDate::currentDate();
    QString text;  // empty: no text condition
};

// The LIKE pattern of a search text: "%" + text + "%", where "*" stands for
// any run of characters and "." for any one character, while "%", "_" and the
// escape character "\" stand for themselves.
QString registerSearchPattern(const QString& text);

// The letter texts that the condition reads, joined to the Mailings rows named
// `mailings` (a table name or alias) when the search has a text; empty
// otherwise, so that a query without a text never reads them.
QString registerSearchJoin(const RegisterSearch& search, const QString& mailings);

// The condition on the letter text, appended to a WHERE clause when the search
// has a text: " AND Text LIKE :RegisterSearch" with its escape character.
QString registerSearchCondition(const RegisterSearch& search);

// Queues :RegisterSearchFromDate, :RegisterSearchToDate (the day with
// "T23:59:59", so that every stored time of that day lies before it) and, when
// the search has a text, :RegisterSearch.
void bindRegisterSearch(Database& database, const RegisterSearch& search);
