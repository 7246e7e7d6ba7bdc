/*
 * Writes mailings as JSON text, one object per line, by filling string templates from a fresh
 * database query for each mailing. Both public list functions go through the same helper, which
 * takes a register row as an extra source for page count and prices. An id without a row in
 * Mailings gives no line.
 */
#include "client/cli/MailingJson.h"

#include "client/store/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

QString jsonString(const QString& text) {
    // QJsonDocument takes only an array or object at the top, so the text is wrapped in a
    // one-element array and the brackets are cut off: ["a"] becomes "a", with Qt doing the
    // escaping.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

namespace {

// The object of one mailing; a listed register row gives the page count and adds the prices.
std::optional<QString> mailingJson(Database& database, qint64 id, const RegisterListingRow* listed) {
    database.addIntegerParameter(":Id", id);
    // The column numbers used below follow the order of this SELECT, so a new column belongs at
    // its end.
    QueryResult row = database.query(
        "SELECT PageCount, Region, Color, Duplex, C4, CostCentre, ProcessDateTime, Recipient, CertifiedMail, "
        "PaymentForm, RecipientRecognised "
        "FROM Mailings WHERE Mailings.Id = :Id");
    if (row.eof()) return std::nullopt;
    const auto text = [&](int column) {
        return row.isNull(column) ? QStringLiteral("null") : jsonString(row.columnText(column));
    };
    // Keeps the first ten characters, the day of a stored "2024-05-03 10:15:00.000".
    const auto date = [&](int column) {
        return row.isNull(column) ? QStringLiteral("null") : jsonString(row.columnText(column).left(10));
    };
    const QString prices = listed ? QStringLiteral(R"(, "production":%1, "postage":%2, "total":%3)")
                                        .arg(listed->production, 0, 'g', 15)
                                        .arg(listed->postage, 0, 'g', 15)
                                        .arg(listed->total, 0, 'g', 15)
                                  : QString();
    // Only a recipient read from a picture says so.
    const QString recognised = row.columnInt64(10) ? QStringLiteral(R"(, "ocr":true)") : QString();
    // The cost centre is filled in last and the recipient in a separate template whose two texts
    // are replaced in one pass. A "%1" typed into either text would otherwise be taken for a
    // placeholder by a later arg call.
    return QStringLiteral(R"({"id":%1, "pages":%2, "region":%3, "color":%4, "duplex":%5, "c4":%6, )"
                          R"("certified":%7, "payment":%8, "costcentre":%9, )")
               .arg(id)
               .arg(listed ? qint64(listed->pageCount) : row.columnInt64(0))
               .arg(row.columnInt64(1))
               .arg(row.columnInt64(2))
               .arg(row.columnInt64(3))
               .arg(row.columnInt64(4))
               .arg(row.columnInt64(8))
               .arg(row.columnInt64(9))
               .arg(text(5)) +
           QStringLiteral(R"("processdate":%1, "recipient":%2)").arg(date(6), jsonString(row.columnText(7))) +
           recognised + prices + '}';
}

}  // namespace

// The result can be shorter than ids, so lines must not be matched to ids by position.
QStringList mailingJsonLines(Database& database, const QList<qint64>& ids) {
    QStringList lines;
    for (const qint64 id : ids)
        if (const std::optional<QString> line = mailingJson(database, id, nullptr)) lines << *line;
    return lines;
}

QStringList registerJsonLines(Database& database, const QList<RegisterListingRow>& rows) {
    QStringList lines;
    for (const RegisterListingRow& row : rows)
        if (const std::optional<QString> line = mailingJson(database, row.id, &row)) lines << *line;
    return lines;
}
