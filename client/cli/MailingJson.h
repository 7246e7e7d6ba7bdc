#pragma once

#include <QList>
#include <QString>

class Database;

// One JSON object per line for each mailing, in the order of the ids:
// {"id":…, "pages":…, "region":…, "color":…, "duplex":…, "c4":…,
//  "costcentre":…|null, "processdate":"yyyy-mm-dd"|null, "recipient":"…"}
QStringList mailingJsonLines(Database& database, const QList<qint64>& ids);

// The mailings of one register page (unsent or sent): single mailings and the
// heads of collections, oldest first.
QList<qint64> registerPageIds(Database& database, bool sent);

// A JSON string literal of the text.
QString jsonString(const QString& text);
