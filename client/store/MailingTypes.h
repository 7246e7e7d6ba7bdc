#pragma once

#include <QList>

// The values of the option columns of Mailings, as stored. Duplex (0 one-sided,
// 1 two-sided) and C4 (0 DL envelope, 1 C4 envelope) are plain flags.

// Mailings.Region: where the letter goes, as the recipient's address showed it.
namespace region {
constexpr int inland = 0;               // the last line is a postal-code line
constexpr int inlandNamingGermany = 1;  // the last line names Germany, a postal-code line above it
constexpr int abroad = 2;               // the last line begins with a name of the country list

constexpr bool isInland(int value) { return value == inland || value == inlandNamingGermany; }
}  // namespace region

// Mailings.Color
namespace colour {
constexpr int blackAndWhite = 0;
constexpr int fullColour = 1;
}  // namespace colour

// Mailings.CertifiedMail: the kind of registered mail.
namespace certifiedMail {
constexpr int none = 0;
constexpr int dropIn = 1;    // put into the letter box, inland only
constexpr int standard = 2;  // handed over against signature
constexpr int inPerson = 3;  // handed to the addressee in person
}  // namespace certifiedMail

// Mailings.PaymentForm: the payment form printed into the letter.
namespace paymentForm {
constexpr int none = 0;
constexpr int domestic = 1;
constexpr int sepa = 2;
}  // namespace paymentForm

// The option values of a mailing, as stored in the columns of Mailings.
struct MailingOptions {
    int region = 0;
    int color = 0;
    int duplex = 0;
    int c4 = 0;
    int certifiedMail = 0;
    int paymentForm = 0;

    friend bool operator==(const MailingOptions&, const MailingOptions&) = default;
};

// Production price and postage of a mailing in euro cents, each with its VAT
// rate in percent.
struct MailingPrices {
    double production = 0;
    double productionVat = 0;
    double postage = 0;
    double postageVat = 0;
};

// A blank page of a letter as the Placeholder table keeps it: Type 1 after an
// attached file, 2 between merged documents; Mode 1 active, 0 inactive;
// Position in the letter's own pages.
struct UnmodifiedPlaceholder {
    int type = 0;
    int mode = 0;
    int position = 0;

    friend bool operator==(const UnmodifiedPlaceholder&, const UnmodifiedPlaceholder&) = default;
};

using UnmodifiedPlaceholders = QList<UnmodifiedPlaceholder>;

// A blank page to insert into a composed two-sided document: type 0 separates
// collection members, 1 and 2 come from Placeholder rows; position is the page
// number the blank page gets in the final document.
struct AdaptedPlaceholder {
    int type = 0;
    int position = 0;

    friend bool operator==(const AdaptedPlaceholder&, const AdaptedPlaceholder&) = default;
};

// A stationery set laid under the pages of one mailing or collection member:
// firstPage is the member's first page in the composed document (1-based).
struct PaperInfo {
    int paperId = 0;
    int firstPage = 0;
    int pageCount = 0;

    friend bool operator==(const PaperInfo&, const PaperInfo&) = default;
};

// The settings of a mailing or collection read for composing: the options,
// collection place and sent state of its first row (the head of a collection),
// the stationery of every member and the blank pages of two-sided printing.
struct MailingSettings {
    MailingOptions options;
    int collection = 0;       // 0 for a mailing on its own
    int collectionIndex = 0;  // 1 for the head, 0 on its own
    QList<PaperInfo> paperInfos;
    QList<AdaptedPlaceholder> placeholders;
    bool sent = false;
};
