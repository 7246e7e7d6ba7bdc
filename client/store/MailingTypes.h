#pragma once

#include <QList>

// The option values of a mailing, as stored in the columns of Mailings:
// Region 0/1 inland, 2 abroad; Color 0 black and white, 1 colour; Duplex 0
// one-sided, 1 two-sided; C4 0 DL envelope, 1 C4 envelope; CertifiedMail 0 none,
// 1 drop-in, 2 standard, 3 to the addressee in person; PaymentForm 0 none,
// 1 domestic, 2 SEPA.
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
