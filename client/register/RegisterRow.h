#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <vector>

// One row of the register: the display form of a mailing, or of a collection
// under the id of its head mailing. The register holds one per row, up to a
// hundred thousand, so the recipient is kept once: its lines are spans of
// recipientText, and shared texts (stationery names, cost centres) share storage.
struct RegisterRow {
    // The display recipient with its lines joined by " * ".
    QString recipientText;
    double production = 0;     // euro cents
    double productionVat = 0;  // percent
    double postage = 0;        // euro cents
    double postageVat = 0;     // percent
    double total = 0;          // production + postage, euro cents
    qint32 id = 0;             // Mailings.Id, of the head mailing for a collection
    qint32 pageCount = 0;      // as priced and shown: grown by blank pages of two-sided printing
    bool color = false;
    qint32 certifiedMail = 0;
    qint32 paymentForm = 0;
    bool selected = false;  // marked
    bool duplex = false;
    bool c4 = false;
    qint32 region = 0;  // 0 and 1 inland, anything else abroad
    qint32 paper = 0;   // stationery set id, 0 = none
    qint32 numberOfActiveAndInactiveMergePlaceholder = 0;
    bool isCollection = false;
    bool atLeastOneHasPaper = false;
    bool recipientRecognised = false;  // read by text recognition from a picture of the page
    bool matchesSearch = true;         // passes the search's days and text (false only in a whole page)
    // Date-times as RegisterDateTime values; 0 = none.
    qint64 addDateTime = 0;
    qint64 sentDateTime = 0;      // 0 on the ready-to-send page
    qint64 processDateTime = 0;   // 0 = as soon as possible
    qint64 canceledDateTime = 0;  // 0 = not cancelled
    QString addDateTimeText;      // addDateTime as stored
    QString paperName;            // "Ohne" without a stationery set
    QString costCentre;           // "Ohne" when empty

    static constexpr int recipientLineCount = 6;

    // Line 1 to 6 of the display recipient; empty when the text has fewer lines.
    QStringView recipientLine(int line) const {
        const Span span = lineSpans[line - 1];
        return QStringView(recipientText).mid(span.start, span.length);
    }

    // Takes the display recipient: its lines end at CR, LF or CR LF.
    void setRecipient(const QString& displayRecipient);

private:
    struct Span {
        qint32 start = 0;
        qint32 length = 0;
    };
    std::array<Span, recipientLineCount> lineSpans{};
};

// The rows of a register page.
using RegisterRows = std::vector<RegisterRow>;
