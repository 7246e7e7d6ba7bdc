#pragma once

#include "client/store/Database.h"
#include "client/store/MailingTypes.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

// A letter cut from an intake job, ready to become a mailing.
struct NewMailing {
    QString recipient;  // address lines as read from the address area
    bool recipientRecognised = false;  // read by text recognition from a picture of the page
    int pageCount = 0;
    UnmodifiedPlaceholders placeholders;
    MailingPrices prices;
    QDateTime addTime;   // invalid: now
    QDateTime sentTime;  // invalid: not sent
    QString text;        // page text lines, searched for the processing-date marker
    QByteArray pdf;
    MailingOptions options;
    // Caption of the first entry of the stationery menu; a caption that names no
    // stationery set (such as "Ohne") leaves the mailing without one.
    QString paperName;
    // The cost centre chosen in the recognition wizard; empty for none.
    QString costCentre;
};

// Stores the letter as a mailing with its content and placeholders, all or
// nothing, inside the savepoint "AddToDb" on the caller's connection. The
// mailing is marked; a two-sided letter of one page is stored one-sided; a
// letter of more than 190 sheets is stored inland and without C4 envelope.
// A processing-date marker in the text sets the earliest processing date: on or
// before today it means as soon as possible (the zero date 1899-12-30), after
// latestProcessDate it becomes latestProcessDate.
//
// Returns the new mailing id; -1 when the insert made no row (showNotice then
// gets the text for the user); 0 after an error, which is written to the error
// log and never thrown. showNotice is called on the caller's thread: a worker
// passes a function that hands the text to the main thread.
qint64 AddToDb(Database& database, const NewMailing& mailing, const QDate& latestProcessDate,
               const std::function<void(const QString&)>& showNotice, const QDate& today = QDate::currentDate());
