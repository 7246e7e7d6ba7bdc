/*
 * Turns the result of the register query into RegisterRow values, in query order. The search is
 * bound first, then the query for the same page and search runs, and its columns are read by the
 * positions of RegisterQueryColumn. The sent page takes its prices as stored, while the
 * ready-to-send page adds blank pages, computes prices and adjusts the processing date. Texts that
 * repeat across rows pass through one SharedTexts object that lives as long as the load.
 */
#include "client/register/RegisterLoad.h"

#include "client/base/Log.h"
#include "client/register/RecipientDisplay.h"
#include "client/register/RegisterDateTime.h"
#include "client/register/RegisterQuery.h"
#include "client/service/MailingPrice.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/Database.h"

#include <QSet>

#include <algorithm>

namespace {

namespace Column = RegisterQueryColumn;

const QString withoutText = QStringLiteral("Ohne");

// Texts that many rows carry (stationery names, cost centres) are kept once.
class SharedTexts {
public:
    // Returns the copy held in the set, not the argument. Copies of a QString share one buffer, so
    // a thousand rows with the same cost centre hold its text once. The rows keep that buffer
    // alive after the set is gone.
    QString shared(const QString& text) {
        auto found = texts.constFind(text);
        if (found == texts.constEnd()) found = texts.insert(text);
        return *found;
    }

private:
    QSet<QString> texts;
};

// The stored prices and VAT rates may have fractions; the cursor reads them
// through their text, which SQLite writes with a decimal point.
double storedNumber(const QueryResult& row, int column) { return row.columnText(column).toDouble(); }

// Blank pages inserted into a two-sided production PDF raise the page count
// that is priced and shown.
void addDuplexBlankPages(RegisterRow& data, const QueryResult& row) {
    // One-sided mailings keep their stored page count, whatever placeholders they have.
    if (!data.duplex) return;
    const qint64 attachments = row.columnInt64(Column::PdfAttachmentPlaceholderCount);
    const qint64 merges = row.columnInt64(Column::NumberOfActiveMergePlaceholder);
    const qint64 members = row.columnInt64(Column::ImplodePlaceholderCount);
    // The last count is 1 for each mailing whose pages and active placeholders add up to an odd
    // number. A single mailing of 3 pages with one active attachment and one active merge
    // placeholder comes to 5, which is odd, so 3 + 1 + 1 + 1 gives 6 pages.
    data.pageCount += qint32(attachments + merges + members);
    if (Log::debugEnabled())
        Log::debug(QStringLiteral("Sendung %1 ist duplex: Die Seitenanzahl für die Preisberechnung wird um "
                                  "%2 + %3 + %4 Seiten nach oben korrigiert")
                       .arg(data.id)
                       .arg(attachments)
                       .arg(merges)
                       .arg(members));
}

// Reads the page count from the row, so blank pages must have been added before. The VAT rates
// come from the price list and are kept beside the net of the two amounts, not added to them.
void price(RegisterRow& data, const PriceList& prices) {
    const MailingPrice price = priceOfMailing(
        prices, {data.pageCount, data.color, data.duplex, data.c4, data.region, data.certifiedMail, data.paymentForm});
    data.production = price.production;
    data.postage = price.postage;
    data.productionVat = prices.vat;
    data.postageVat = prices.postageVat;
}

// A processing date up to today is shown as "as soon as possible", one after
// the latest processing date as that date; the database keeps its value.
qint64 shownProcessDate(qint64 stored, const QDate& today, const QDate& latest) {
    // The bound is tomorrow, so a time later today also counts as "as soon as possible". With
    // today 10 March and the latest date 20 March, 10 March 15:00 gives 0, 12 March stays as
    // stored and 25 March becomes 20 March.
    if (stored == 0 || stored < RegisterDateTime::fromDate(today.addDays(1))) return 0;
    return std::min(stored, RegisterDateTime::fromDate(latest));
}

}  // namespace

RegisterRows loadRegisterRows(Database& database, const RegisterLoadInput& input,
                              const ServiceSettingsValues& settings) {
    const bool sentPage = input.page == RegisterPage::Sent;
    const PriceList prices = PriceList::fromValues(settings);
    SharedTexts sharedTexts;
    const QString without = sharedTexts.shared(withoutText);
    RegisterRows rows;

    // Binding comes before the query that uses the parameters, and both get the same search so
    // that the condition and its parameters match.
    bindRegisterSearch(database, input.search);
    for (QueryResult row = database.query(registerQueryText(input.page, input.search)); !row.eof(); row.next()) {
        RegisterRow& data = rows.emplace_back();
        data.id = qint32(row.columnInt64(Column::Id));
        data.setRecipient(shortenedRecipient(row.columnText(Column::Recipient)));
        data.pageCount = qint32(row.columnInt64(Column::PageCount));
        data.region = qint32(row.columnInt64(Column::Region));
        data.color = row.columnInt64(Column::Color) == 1;
        data.duplex = row.columnInt64(Column::Duplex) == 1;
        data.c4 = row.columnInt64(Column::C4) == 1;
        data.certifiedMail = qint32(row.columnInt64(Column::CertifiedMail));
        data.paymentForm = qint32(row.columnInt64(Column::PaymentForm));
        data.selected = row.columnInt64(Column::Selected) == 1;
        data.paper = qint32(row.columnInt64(Column::Paper));
        // A stationery set deleted meanwhile leaves its id behind without a name.
        const QString paperName = data.paper != 0 ? row.columnText(Column::PaperName) : QString();
        data.paperName = paperName.isEmpty() ? without : sharedTexts.shared(paperName);
        data.isCollection = row.columnInt64(Column::IsCollection) == 1;
        data.recipientRecognised = row.columnInt64(Column::RecipientRecognised) == 1;
        const QString costCentre = row.columnText(Column::CostCentre);
        data.costCentre = costCentre.isEmpty() ? without : sharedTexts.shared(costCentre);

        // The stored text is kept beside the parsed value, because parse() turns unreadable text
        // into 0 and the original could not be rebuilt from that.
        data.addDateTimeText = row.columnText(Column::AddDateTime);
        data.addDateTime = RegisterDateTime::parse(data.addDateTimeText);
        data.processDateTime = RegisterDateTime::parse(row.columnText(Column::ProcessDateTime));
        data.canceledDateTime = RegisterDateTime::parse(row.columnText(Column::CanceledDateTime));
        if (sentPage) {
            data.sentDateTime = RegisterDateTime::parse(row.columnText(Column::SentDateTime));
            data.production = storedNumber(row, Column::Production);
            data.productionVat = storedNumber(row, Column::ProductionVat);
            data.postage = storedNumber(row, Column::Postage);
            data.postageVat = storedNumber(row, Column::PostageVat);
        } else {
            // Must run before price(), which charges for the raised page count.
            addDuplexBlankPages(data, row);
            data.numberOfActiveAndInactiveMergePlaceholder =
                qint32(row.columnInt64(Column::NumberOfActiveAndInactiveMergePlaceholder));
            data.atLeastOneHasPaper = row.columnInt64(Column::AtLeastOneHasPaper) > 0;
            price(data, prices);
            data.processDateTime = shownProcessDate(data.processDateTime, input.today, settings.latestProcessingDate);
        }
        // Both branches have set the two amounts by now, so the sum holds for stored and computed
        // prices alike. VAT is not part of it.
        data.total = data.production + data.postage;
    }
    return rows;
}
