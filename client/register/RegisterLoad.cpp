#include "client/register/RegisterLoad.h"

#include "client/base/Log.h"
#include "client/register/RecipientDisplay.h"
#include "client/register/RegisterDateTime.h"
#include "client/register/RegisterQuery.h"
#include "client/service/MailingPrice.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/Database.h"
#include "platform/PartsOnThreads.h"
#include "platform/UsableCores.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <vector>

namespace {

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

// The selected rows of the page, read on the connection and handed over one by one.
void forEachRow(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                const RegisterRowSelection& selection, const std::function<void(RegisterRow& row)>& take) {
    const bool sentPage = input.page == RegisterPage::Sent;
    const PriceList prices = PriceList::fromValues(settings);
    SharedTexts sharedTexts;
    const QString without = sharedTexts.shared(withoutText);

    readRegisterRows(database, input.page, input.search, selection, [&](const RegisterQueryRow& row) {
        RegisterRow data;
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
        data.matchesSearch = row.matchesSearch;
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
        take(data);
    });
}

RegisterRows readRows(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                      const RegisterRowSelection& selection) {
    RegisterRows rows;
    forEachRow(database, input, settings, selection, [&](RegisterRow& row) { rows.push_back(std::move(row)); });
    return rows;
}

// From this many mailings on, a load reads ranges of ids on several threads.
constexpr qint64 mailingsPerThread = 25'000;
constexpr unsigned maxThreads = 12;

// How many threads read the page: one for a small file, for a connection in
// the middle of a transaction (other connections would not see its changes)
// and for a database in memory.
unsigned readingThreads(Database& database, qint64 firstId, qint64 lastId) {
    if (database.inTransaction() || database.filePath().isEmpty()) return 1;
    const qint64 byCount = (lastId - firstId) / mailingsPerThread + 1;
    return unsigned(std::clamp<qint64>(byCount, 1, std::min(maxThreads, unsigned(platform::usableCores()))));
}

// Reads the page in ranges of ids: each further thread its range on a
// connection of its own, this thread the first range. The ranges follow each
// other, so the parts come in the order of their ids.
template <typename Part>
std::vector<Part> readInIdRanges(Database& database,
                                 const std::function<Part(Database&, const RegisterRowSelection&, unsigned part)>& read,
                                 bool wholePage, const std::function<void(size_t parts)>& begin = {}) {
    const qint64 firstId = database.queryValue("SELECT MIN(Id) FROM Mailings");
    const qint64 lastId = database.queryValue("SELECT MAX(Id) FROM Mailings");
    const unsigned threads = readingThreads(database, firstId, lastId);
    if (begin) begin(threads);
    const qint64 span = (lastId - firstId) / threads + 1;
    const auto selection = [&](unsigned part) {
        RegisterRowSelection range;
        range.wholePage = wholePage;
        if (part > 0) range.fromId = firstId + part * span;
        if (part + 1 < threads) range.toId = firstId + (part + 1) * span - 1;
        return range;
    };
    const QString file = database.filePath();
    std::vector<Part> parts(threads);
    std::vector<std::exception_ptr> failures(threads);
    platform::runPartsOnThreads(threads, [&](size_t part) {
        try {
            if (part == 0) {
                parts[0] = read(database, selection(0), 0);
            } else {
                Database connection(file);
                parts[part] = read(connection, selection(unsigned(part)), unsigned(part));
            }
        } catch (...) {
            failures[part] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return parts;
}

}  // namespace

RegisterRows loadRegisterRows(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                              const std::optional<QList<qint32>>& onlyMailings, PageRows pageRows) {
    const bool wholePage = pageRows == PageRows::Whole;
    if (onlyMailings) {
        RegisterRowSelection mailings;
        mailings.ids = onlyMailings;
        mailings.wholePage = wholePage;
        return readRows(database, input, settings, mailings);
    }
    std::vector<RegisterRows> parts = readInIdRanges<RegisterRows>(
        database,
        [&](Database& connection, const RegisterRowSelection& range, unsigned) {
            return readRows(connection, input, settings, range);
        },
        wholePage);
    // Each part moves into its place on a thread of its own.
    std::vector<size_t> offsets{0};
    for (const RegisterRows& part : parts) offsets.push_back(offsets.back() + part.size());
    RegisterRows rows(offsets.back());
    platform::runPartsOnThreads(parts.size(), [&](size_t part) {
        std::move(parts[part].begin(), parts[part].end(), rows.begin() + qsizetype(offsets[part]));
        parts[part] = RegisterRows();
    });
    return rows;
}

void readWholePage(Database& database, const RegisterLoadInput& input, const ServiceSettingsValues& settings,
                   const std::function<void(size_t parts)>& begin,
                   const std::function<void(size_t part, RegisterRow& row)>& take) {
    struct Nothing {};
    readInIdRanges<Nothing>(
        database,
        [&](Database& connection, const RegisterRowSelection& range, unsigned part) {
            forEachRow(connection, input, settings, range, [&](RegisterRow& row) { take(part, row); });
            return Nothing();
        },
        true, begin);
}

QList<qint32> loadMatchingIds(Database& database, const RegisterLoadInput& input) {
    const std::vector<QList<qint32>> parts = readInIdRanges<QList<qint32>>(
        database,
        [&](Database& connection, const RegisterRowSelection& range, unsigned) {
            return readRegisterRowIds(connection, input.page, input.search, range);
        },
        false);
    QList<qint32> ids;
    for (const QList<qint32>& part : parts) ids += part;
    return ids;
}
