/*
 * Turns one form request into an XML answer or an HTML error page. Backend::answer logs the
 * request, collects the account's faults, checks the credentials and hands over by action number
 * to settings, upload or cancellation. Faults act in two places: the handlers skip storing or
 * cancelling for some of them, and the forced values are set on the finished document afterwards.
 * Dropping and delaying are only noted in the result, for the caller to carry out. Accounts,
 * orders and service values live in the store, so the handlers keep nothing between requests.
 */
#include "Backend.h"

#include "Digests.h"
#include "PdfPageCount.h"
#include "PriceRule.h"
#include "UpdateFiles.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace {

// A fault account starts with this balance (euro cents) on its first request.
constexpr double faultAccountFund = 100000;

// An HTTP error with the small HTML page that a web server or a gateway in
// front of a service answers with.
BackendAnswer errorPage(int status, const std::string& title) {
    const std::string heading = std::to_string(status) + ' ' + title;
    return {BackendAnswer::Delivery::HttpError, 0, status,
            "<html>\r\n<head><title>" + heading + "</title></head>\r\n<body>\r\n<center><h1>" + heading +
                "</h1></center>\r\n<hr><center>velmora-sandbox</center>\r\n</body>\r\n</html>\r\n"};
}

constexpr std::int64_t secondsPerDay = 24 * 60 * 60;
// Without a kept maxprocessdate, mailings may be processed this many days ahead.
constexpr int defaultProcessingDays = 90;

// The price list elements of the settings document, in the document's order.
const char* const priceListNames[] = {
    "vat",         "fpage",     "pagebw",    "page4c",         "pagefi",         "pagefic",         "c4envelope",
    "paymentform", "postage1",  "postage2",  "postage3",       "postage4",       "postage5",        "wpostage1",
    "wpostage2",   "wpostage3", "wpostage4", "certifiedmail1", "certifiedmail2", "wcertifiedmail2", "eco",
};

// Not well-formed: the end tag does not match.
constexpr const char* malformedDocument = "<?xml version=\"1.0\"?>\n<answer><received>1</recieved></answer>\n";

// The whole text must be one number that fits an int: "12" gives 12 and "-1" gives -1, while "",
// "12a", " 5", "+5" and an overflowing number give nothing.
std::optional<int> integerOf(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A decimal number with a decimal point, whatever the locale.
std::string numberText(double value) {
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // so 100000 becomes "100000" and 0.55 stays "0.55".
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

bool isOrderId(const std::string& text) {
    if (text.size() != 32) return false;
    // The cast is needed because isxdigit is undefined for negative values, which a plain char
    // above 127 can have.
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The option field as an integer from low to high.
std::optional<int> option(const FormFields& fields, const char* name, int low, int high) {
    // A missing field reads as empty text and so gives nothing, just like a value out of range;
    // callers cannot tell the two apart.
    const std::optional<int> value = integerOf(fields.value(name));
    return value && *value >= low && *value <= high ? value : std::nullopt;
}

}  // namespace

// The fault in the name comes first and the store's follow. The order matters in answer(), where a
// later fault overwrites an earlier one that sets the same field.
std::vector<AccountFault> Backend::faultsOf(const std::string& account, int action) {
    std::vector<AccountFault> faults;
    if (const std::optional<AccountFault> named = faultOfAccountName(account)) faults.push_back(*named);
    for (const AccountFault& fault : store.takeFaults(account, action)) faults.push_back(fault);
    return faults;
}

BackendAnswer Backend::answer(const FormFields& fields) {
    // Logged before anything can return, so requests that end in an error page are recorded too.
    store.logRequest(clock.now(), fields);
    const std::optional<int> action = integerOf(fields.value("action"));
    const std::string& account = fields.value("username");
    const std::string& password = fields.value("password");
    // A fault account exists from its first request on, with the password it came with.
    if (faultOfAccountName(account) && !password.empty())
        store.addAccountWhenMissing(account, password, faultAccountFund);

    BackendAnswer result;
    AnswerFaults answerFaults;
    for (const AccountFault& fault : faultsOf(account, action.value_or(-1))) {
        switch (fault.kind) {
            // This case and the next return at once, before authentication and dispatch, so no
            // order is stored or cancelled. What earlier faults put into result is dropped with
            // it.
            case FaultKind::HttpStatus: return errorPage(integerOf(fault.value).value_or(500), "Service unavailable");
            case FaultKind::Malformed: return {BackendAnswer::Delivery::Whole, 0, 200, malformedDocument};
            // Drop and Delay change only the delivery; the request still runs in full, so an
            // upload is stored even though its answer is cut short or late. If both are set, the
            // later one decides.
            case FaultKind::Drop: result.delivery = BackendAnswer::Delivery::Dropped; break;
            case FaultKind::Delay:
                result.delivery = BackendAnswer::Delivery::Delayed;
                result.delaySeconds = integerOf(fault.value).value_or(310);
                break;
            case FaultKind::Received: answerFaults.received = fault.value; break;
            case FaultKind::Status: answerFaults.status = fault.value; break;
            case FaultKind::ClientInfo: answerFaults.clientInfo = fault.value; break;
            case FaultKind::ClientWarn: answerFaults.clientWarn = fault.value; break;
            case FaultKind::MandatoryUpdate:
            case FaultKind::OptionalUpdate: {
                const std::optional<UpdateVariant> variant = updateVariantNamed(fault.value);
                if (!variant) break;  // a name the account cannot mean; the answer stays as it is
                (fault.kind == FaultKind::MandatoryUpdate ? answerFaults.minClientVersion
                                                          : answerFaults.actClientVersion) = versionOf(*variant);
                break;
            }
        }
    }

    // A failed login is not turned away here, since each handler answers it differently: settings
    // still sends versions and prices, upload says received 0, cancellation says status 0.
    const bool authenticated = !account.empty() && store.authenticate(account, password);
    std::optional<XmlAnswer> document;
    switch (action.value_or(-1)) {
        case 0: document = settings(fields, authenticated, answerFaults); break;
        case 1: document = upload(fields, authenticated, answerFaults); break;
        case 2: document = cancellation(fields, authenticated, answerFaults); break;
        // Returning here means that document holds a value whenever the lines below dereference
        // it.
        default: return errorPage(400, "Unknown action");
    }
    // Set after the handler has run, so a forced value comes last, for example after the "2" that
    // upload() writes for a received fault.
    if (answerFaults.received) document->set("received", *answerFaults.received);
    if (answerFaults.status) document->set("status", *answerFaults.status);
    if (answerFaults.clientInfo) document->set("clientinfo", *answerFaults.clientInfo);
    if (answerFaults.clientWarn) document->set("clientwarn", *answerFaults.clientWarn);
    result.body = document->toXml();
    return result;
}

XmlAnswer Backend::settings(const FormFields& fields, bool authenticated, const AnswerFaults& faults) {
    // One copy serves the whole answer, so its prices, versions and messages come from the same
    // reading of the store.
    const ServiceValues values = store.values();
    // A name the store does not hold reads as empty text, so the price list below keeps an entry
    // for every name, priced or not.
    const auto value = [&](const char* name) {
        const auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    };
    XmlAnswer answer("settings");
    answer.set("status", authenticated ? "1" : "0");
    // The service's standing messages to every user, when it has any.
    for (const char* message : {"clientinfo", "clientwarn"})
        if (!value(message).empty()) answer.set(message, value(message));
    // A version announced by a fault wins over the stored one, for this answer only.
    const auto version = [&](const char* name, const std::optional<int>& announced) {
        return announced ? std::to_string(*announced) : value(name);
    };
    answer.set("minclientversion", version("minclientversion", faults.minClientVersion));
    answer.set("actclientversion", version("actclientversion", faults.actClientVersion));
    const std::string maxProcessDate = value("maxprocessdate");
    // With nothing stored, the date is 90 * 86400 = 7776000 seconds after the service's clock, so
    // moving that clock forward moves the limit too.
    answer.set("maxprocessdate", !maxProcessDate.empty()
                                     ? maxProcessDate
                                     : ServiceClock::localDate(clock.now() + defaultProcessingDays * secondsPerDay));
    answer.set("destlisthash", destinations.md5());
    if (authenticated) answer.set("fund", numberText(store.fund(fields.value("username")).value_or(0)));
    XmlAnswer::Elements priceList;
    for (const char* name : priceListNames) priceList.emplace_back(name, value(name));
    answer.setGroup("pricelist", priceList);
    return answer;
}

// The received element tells three cases apart: "0" for wrong credentials, "1" for a letter taken,
// also when it was stored before, and "2" for one not taken.
XmlAnswer Backend::upload(const FormFields& fields, bool authenticated, const AnswerFaults& faults) {
    XmlAnswer answer("upload");
    if (!authenticated) {
        answer.set("received", "0");
        return answer;
    }
    // A warning or a forced received value stands for an upload the service did not take.
    if (faults.received || faults.clientWarn) {
        answer.set("received", "2");
    } else if (const std::optional<std::string> refusal = storeUpload(fields)) {
        // "2" asks the client to send the letter again; the warning first ends its transfer.
        answer.set("received", "2");
        answer.set("clientwarn", *refusal);
    } else {
        answer.set("received", "1");
    }
    // Read after storeUpload, so the client sees the balance as this upload left it.
    answer.set("fund", numberText(store.fund(fields.value("username")).value_or(0)));
    return answer;
}

// Checks the id, file, digest, options and page count in that order and calls addOrder only when
// all of them hold. A returned text is shown to the user, as upload() sends it as clientwarn.
std::optional<std::string> Backend::storeUpload(const FormFields& fields) {
    NewOrder order;
    order.uniqueId = fields.value("uniqueid");
    if (!isOrderId(order.uniqueId)) return "Die Auftragsnummer des Briefs fehlt oder ist ungültig.";
    // find is used because value() gives empty text both for a missing part and for an empty one.
    const FormField* data = fields.find("data");
    if (!data) return "Die Briefdatei fehlt.";
    order.md5 = fields.value("md5hash");
    // Compared before the PDF is read, so a file damaged on the way is reported as such and not as
    // an unreadable document.
    if (!sameDigest(md5Hex(data->value), order.md5))
        return "Die Prüfsumme der Briefdatei stimmt nicht. Bitte übertragen Sie den Brief erneut.";

    const std::optional<int> pages = option(fields, "pages", 1, 1000000);
    const std::optional<int> region = option(fields, "region", 0, 2);
    const std::optional<int> color = option(fields, "color", 0, 1);
    const std::optional<int> duplex = option(fields, "duplex", 0, 1);
    const std::optional<int> c4 = option(fields, "c4envelope", 0, 1);
    const std::optional<int> certifiedMail = option(fields, "certifiedmail", 0, 2);
    const std::optional<int> paymentForm = option(fields, "paymentform", 0, 1000);
    if (!pages || !region || !color || !duplex || !c4 || !certifiedMail || !paymentForm)
        return "Die Versandoptionen des Briefs sind ungültig.";
    const int pdfPages = pdfPageCount(data->value);
    // A negative count means unreadable and must be tested first, or it would be reported as a
    // page mismatch.
    if (pdfPages < 0) return "Die Briefdatei ist kein lesbares PDF-Dokument.";
    // The charge is worked out from the declared pages, so they must equal those of the file: a
    // form saying 2 with a 3-page PDF is refused.
    if (pdfPages != *pages) return "Die Seitenzahl stimmt nicht mit der Briefdatei überein.";

    order.account = fields.value("username");
    // Filled by position, in an order unlike that of the checks above: region comes after c4. All
    // values are int, so a swapped pair would still compile and change the letter.
    order.letter = {*pages, *color, *duplex, *c4, *region, *certifiedMail, *paymentForm};
    order.recipient = fields.value("recipient");
    order.costCentre = fields.value("costcentre");
    order.processDate = fields.value("processdate");
    order.data = data->value;
    order.charge = chargeOfLetter(store.values(), order.letter);
    order.receivedAt = clock.now();
    switch (store.addOrder(order)) {
        case OrderOutcome::Stored:
        // A repeat of a stored order counts as success, so a client that lost the first answer and
        // sends the letter again gets received 1 and not a refusal.
        case OrderOutcome::AlreadyStored: return std::nullopt;
        case OrderOutcome::OtherAccount: return "Die Auftragsnummer gehört zu einem anderen Konto.";
        case OrderOutcome::InsufficientFunds: return "Ihr Guthaben reicht für diesen Brief nicht aus.";
    }
    return std::nullopt;
}

XmlAnswer Backend::cancellation(const FormFields& fields, bool authenticated, const AnswerFaults& faults) {
    XmlAnswer answer("cancellation");
    if (!authenticated) {
        answer.set("status", "0");
        answer.set("clientinfo", "Benutzername oder Passwort ist falsch.");
        return answer;
    }
    const std::string& account = fields.value("username");
    // cancelOrder is not called here, so the order stays as it is; a forced status is set later,
    // in answer().
    if (faults.status || faults.clientWarn) {
        answer.set("status", "0");
    } else {
        // The store is given the current time and the period, 15 * 60 = 900 seconds, and its
        // outcome alone decides the status.
        switch (store.cancelOrder(account, fields.value("uniqueid"), clock.now(), cancellationPeriodSeconds)) {
            case CancelOutcome::Cancelled:
            // Cancelling twice gives status 1 both times, so a client may repeat a request whose
            // answer got lost.
            case CancelOutcome::AlreadyCancelled: answer.set("status", "1"); break;
            case CancelOutcome::Unknown:
                answer.set("status", "0");
                answer.set("clientinfo", "Der Auftrag ist dem Dienst nicht bekannt.");
                break;
            case CancelOutcome::TooLate:
                answer.set("status", "0");
                answer.set("clientinfo",
                           "Ein Auftrag kann nur in den ersten 15 Minuten nach der Übertragung gelöscht werden.");
                break;
        }
    }
    answer.set("fund", numberText(store.fund(account).value_or(0)));
    return answer;
}
