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

const QString withoutText = QStringLiteral("Ohne");

// Texts that many rows carry (stationery names, cost centres) are kept once.
class SharedTexts {
public:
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
double storedNumber(const QString& text) { return text.toDouble(); }

// Blank pages inserted into a two-sided production PDF raise the page count
// that is priced and shown.
void addDuplexBlankPages(RegisterRow& data, const RegisterQueryRow& row) {
    if (!data.duplex) return;
    const qint64 attachments = row.pdfAttachmentPlaceholderCount;
    const qint64 merges = row.numberOfActiveMergePlaceholder;
    const qint64 members = row.implodePlaceholderCount;
    data.pageCount += qint32(attachments + merges + members);
    if (Log::debugEnabled())
        Log::debug(QStringLiteral("Sendung %1 ist duplex: Die Seitenanzahl für die Preisberechnung wird um "
                                  "%2 + %3 + %4 Seiten nach oben korrigiert")
                       .arg(data.id)
                       .arg(attachments)
                       .arg(merges)
                       .arg(members));
}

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
    if (stored == 0 || stored < RegisterDateTime::fromDate(today.addDays(1))) return 0;
    return std::min(stored, RegisterDateTime::fromDate(latest));
}

}  // namespace

RegisterRows loadRegisterRows(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                              const std::optional<QList<qint32>>& onlyMailings) {
    const bool sentPage = input.page == RegisterPage::Sent;
    const PriceList prices = PriceList::fromValues(settings);
    SharedTexts sharedTexts;
    const QString without = sharedTexts.shared(withoutText);
    RegisterRows rows;

    readRegisterRows(database, input.page, input.search, onlyMailings, [&](const RegisterQueryRow& row) {
        RegisterRow& data = rows.emplace_back();
        data.id = qint32(row.id);
        data.setRecipient(shortenedRecipient(row.recipient));
        data.pageCount = qint32(row.pageCount);
        data.region = qint32(row.region);
        data.color = row.color == 1;
        data.duplex = row.duplex == 1;
        data.c4 = row.c4 == 1;
        data.certifiedMail = qint32(row.certifiedMail);
        data.paymentForm = qint32(row.paymentForm);
        data.selected = row.selected == 1;
        data.paper = qint32(row.paper);
        // A stationery set deleted meanwhile leaves its id behind without a name.
        const QString paperName = data.paper != 0 ? row.paperName : QString();
        data.paperName = paperName.isEmpty() ? without : sharedTexts.shared(paperName);
        data.isCollection = row.isCollection;
        data.recipientRecognised = row.recipientRecognised;
        data.costCentre = row.costCentre.isEmpty() ? without : sharedTexts.shared(row.costCentre);

        data.addDateTimeText = row.addDateTime;
        data.addDateTime = RegisterDateTime::parse(data.addDateTimeText);
        data.processDateTime = RegisterDateTime::parse(row.processDateTime);
        data.canceledDateTime = RegisterDateTime::parse(row.canceledDateTime);
        if (sentPage) {
            data.sentDateTime = RegisterDateTime::parse(row.sentDateTime);
            data.production = storedNumber(row.production);
            data.productionVat = storedNumber(row.productionVat);
            data.postage = storedNumber(row.postage);
            data.postageVat = storedNumber(row.postageVat);
        } else {
            addDuplexBlankPages(data, row);
            data.numberOfActiveAndInactiveMergePlaceholder = qint32(row.numberOfActiveAndInactiveMergePlaceholder);
            data.atLeastOneHasPaper = row.atLeastOneHasPaper > 0;
            price(data, prices);
            data.processDateTime = shownProcessDate(data.processDateTime, input.today, settings.latestProcessingDate);
        }
        data.total = data.production + data.postage;
    });
    return rows;
}
