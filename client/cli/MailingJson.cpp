#include "client/cli/MailingJson.h"

#include "client/store/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

QString jsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QList<qint64> registerPageIds(Database& database, bool sent) {
    QList<qint64> ids;
    QueryResult rows = database.query(
        QStringLiteral("SELECT Id FROM Mailings WHERE SentDateTime IS %1 AND "
                       "(CollectionIndex IS NULL OR CollectionIndex <= 1) ORDER BY Id")
            .arg(sent ? "NOT NULL" : "NULL"));
    for (; !rows.eof(); rows.next()) ids << rows.columnInt64(0);
    return ids;
}

QStringList mailingJsonLines(Database& database, const QList<qint64>& ids) {
    QStringList lines;
    for (const qint64 id : ids) {
        database.addIntegerParameter(":Id", id);
        QueryResult row = database.query(
            "SELECT PageCount, Region, Color, Duplex, C4, CostCentre, ProcessDateTime, Recipient "
            "FROM Mailings JOIN Content ON Content.Mailing = Mailings.Id WHERE Mailings.Id = :Id");
        if (row.eof()) continue;
        const auto text = [&](int column) {
            return row.isNull(column) ? QStringLiteral("null") : jsonString(row.columnText(column));
        };
        const auto date = [&](int column) {
            return row.isNull(column) ? QStringLiteral("null") : jsonString(row.columnText(column).left(10));
        };
        lines << QStringLiteral(R"({"id":%1, "pages":%2, "region":%3, "color":%4, "duplex":%5, "c4":%6, )"
                                R"("costcentre":%7, "processdate":%8, "recipient":%9})")
                     .arg(id)
                     .arg(row.columnInt64(0))
                     .arg(row.columnInt64(1))
                     .arg(row.columnInt64(2))
                     .arg(row.columnInt64(3))
                     .arg(row.columnInt64(4))
                     .arg(text(5), date(6), jsonString(row.columnText(7)));
    }
    return lines;
}
