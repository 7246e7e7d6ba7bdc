#pragma once

#include "client/register/RegisterPage.h"

#include <QList>
#include <QString>

#include <functional>
#include <limits>
#include <optional>

class Database;
struct RegisterSearch;

// One row of a register page as the register query gives it: a single
// mailing, or a collection under its head, with the counts that the prices
// and the stationery column need. Texts are null where the column is NULL;
// numbers are 0 there.
struct RegisterQueryRow {
    qint64 id = 0;
    QString recipient;     // a collection's with the prefix "<n> Sendungen: "
    qint64 pageCount = 0;  // a collection's: the sum over its letters
    qint64 region = 0;
    qint64 color = 0;
    qint64 duplex = 0;
    qint64 c4 = 0;
    qint64 certifiedMail = 0;
    qint64 paymentForm = 0;
    qint64 selected = 0;
    QString addDateTime;
    QString sentDateTime;
    // The stored prices as SQLite writes them as text (a decimal point).
    QString production;
    QString productionVat;
    QString postage;
    QString postageVat;
    qint64 paper = 0;
    QString paperName;
    bool isCollection = false;
    qint64 pdfAttachmentPlaceholderCount = 0;
    qint64 numberOfActiveMergePlaceholder = 0;
    qint64 numberOfActiveAndInactiveMergePlaceholder = 0;
    qint64 implodePlaceholderCount = 0;  // letters whose pages and active blank pages are odd
    qint64 atLeastOneHasPaper = 0;       // letters with a stationery set
    QString costCentre;
    QString processDateTime;
    QString canceledDateTime;
    bool recipientRecognised = false;
    // Whether the row passes the search's dates and text; always true unless
    // the whole page was read.
    bool matchesSearch = true;

    friend bool operator==(const RegisterQueryRow&, const RegisterQueryRow&) = default;
};

using RegisterQueryRowHandler = std::function<void(const RegisterQueryRow& row)>;

// Which rows of a page are read: those of the mailing ids when given, and
// only rows whose id lies in the range. The whole page is every row the page
// lists on any day and for any text, each telling whether the search lets it
// through; otherwise only the rows the search lets through are read.
struct RegisterRowSelection {
    std::optional<QList<qint32>> ids;
    qint64 fromId = std::numeric_limits<qint64>::min();
    qint64 toId = std::numeric_limits<qint64>::max();
    bool wholePage = false;
};

// Reads the selected rows of a register page in the order of their ids. The counts over a
// collection's letters and over blank pages come from two grouped queries
// over the collections and the placeholders alone, so that a single mailing
// costs one plain row of Mailings: far less than the one query with its six
// correlated subqueries per row, which gives the same rows. Throws DatabaseError.
void readRegisterRows(Database& database, RegisterPage page, const RegisterSearch& search,
                      const RegisterRowSelection& selection, const RegisterQueryRowHandler& handle);

// The ids of the rows of a register page that the search lets through, of
// those in the selection's id range, in the order of their ids: the rows
// readRegisterRows reads, without reading them. Throws DatabaseError.
QList<qint32> readRegisterRowIds(Database& database, RegisterPage page, const RegisterSearch& search,
                                 const RegisterRowSelection& selection);

// The register as one query with correlated subqueries per row, in the form
// the register was first written in; the same rows as readRegisterRows, its
// columns in the order of RegisterQueryRow. Its parameters are those of
// bindRegisterSearch. The benchmark gives it to the sqlite3 shell as the peer
// of a load, and the tests hold readRegisterRows to it.
QString registerQueryText(RegisterPage page, const RegisterSearch& search);
