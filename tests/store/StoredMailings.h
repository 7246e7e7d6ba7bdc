/*
 * Puts mailings straight into the tables with SQL, so that a test chooses ids, collections and
 * dates itself. A letter usually passes from letterPdf() into the data of a StoredMailing and from
 * there through storeMailing() into Mailings and Content. Placeholders are added afterwards, since
 * they refer to the mailing by its id.
 */
#pragma once

#include "client/store/Database.h"
#include "client/store/MailingTypes.h"
#include "support/SimplePdfWriter.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A letter whose pages read "<name> <page>", so that the page order shows.
inline QByteArray letterPdf(const QString& name, int pages) {
    SimplePdfWriter pdf;
    // letterPdf("A", 2) gives two pages that read "A 1" and "A 2".
    for (int page = 1; page <= pages; ++page) {
        pdf.addPage();
        pdf.addText(25, 55, QString("%1 %2").arg(name).arg(page));
    }
    return pdf.toBytes();
}

// A mailing row with its content, as the tests of composing store it.
struct StoredMailing {
    qint64 id;
    // Stored as given and not compared with the pages in data, so the test has to keep the two in
    // step.
    int pageCount;
    QByteArray data;
    MailingOptions options = {};
    std::optional<qint64> collection = std::nullopt;
    std::optional<qint64> collectionIndex = std::nullopt;
    std::optional<qint64> paper = std::nullopt;
    bool sent = false;
};

inline void storeMailing(Database& db, const StoredMailing& mailing) {
    // A missing value becomes NULL and not 0, which would be a number like any other.
    const auto addOptional = [&db](const char* name, std::optional<qint64> value) {
        value ? db.addIntegerParameter(name, *value) : db.addNullParameter(name);
    };
    db.addIntegerParameter(":Id", mailing.id);
    db.addIntegerParameter(":PageCount", mailing.pageCount);
    db.addIntegerParameter(":Region", mailing.options.region);
    db.addIntegerParameter(":Color", mailing.options.color);
    db.addIntegerParameter(":Duplex", mailing.options.duplex);
    db.addIntegerParameter(":C4", mailing.options.c4);
    db.addIntegerParameter(":CertifiedMail", mailing.options.certifiedMail);
    db.addIntegerParameter(":PaymentForm", mailing.options.paymentForm);
    addOptional(":Collection", mailing.collection);
    addOptional(":CollectionIndex", mailing.collectionIndex);
    addOptional(":Paper", mailing.paper);
    // The fixed time lies one day after the AddDateTime below; NULL marks a mailing not yet sent.
    mailing.sent ? db.addTextParameter(":Sent", "2024-03-06 09:00:00.000") : db.addNullParameter(":Sent");
    db.execute(
        "INSERT INTO Mailings (Id, PageCount, Region, Color, Duplex, C4, CertifiedMail, "
        "PaymentForm, Collection, CollectionIndex, Paper, AddDateTime, SentDateTime) VALUES "
        "(:Id, :PageCount, :Region, :Color, :Duplex, :C4, :CertifiedMail, :PaymentForm, "
        ":Collection, :CollectionIndex, :Paper, '2024-03-05 14:07:09.123', :Sent)");
    // Binds the id again for the second statement, which links the letter to the row just stored.
    db.addIntegerParameter(":Id", mailing.id);
    db.addBlobParameter(":Data", mailing.data);
    db.execute("INSERT INTO Content (Mailing, Data) VALUES (:Id, :Data)");
}

// Writes the numbers unchecked, so the caller is responsible for a position that fits the letter.
inline void storePlaceholder(Database& db, qint64 mailing, int position, int type, int mode) {
    db.addIntegerParameter(":Mailing", mailing);
    db.addIntegerParameter(":Position", position);
    db.addIntegerParameter(":Type", type);
    db.addIntegerParameter(":Mode", mode);
    db.execute(
        "INSERT INTO Placeholder (Mailing, Position, Type, Mode) "
        "VALUES (:Mailing, :Position, :Type, :Mode)");
}
