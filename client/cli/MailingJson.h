#pragma once

#include <QList>
#include <QString>

class Database;

#include "client/register/RegisterListing.h"

// One JSON object per line for each mailing, in the order of the ids:
// {"id":…, "pages":…, "region":…, "color":…, "duplex":…, "c4":…, "certified":…, "payment":…,
//  "costcentre":…|null, "processdate":"yyyy-mm-dd"|null, "recipient":"…"}
QStringList mailingJsonLines(Database& database, const QList<qint64>& ids);

// The same for the rows of a register page, with the page count the register
// shows and its prices in cents: …, "production":…, "postage":…, "total":…}
QStringList registerJsonLines(Database& database, const QList<RegisterListingRow>& rows);

// A JSON string literal of the text.
QString jsonString(const QString& text);
