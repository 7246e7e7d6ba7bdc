/*
 * Registers the control requests on the HTTP server and passes their fields on to the store, the
 * clock, the hold and the update files. Each route is a small function that reads its fields and
 * throws a Refusal when one is missing or wrong; addControl wraps it with the token check and
 * turns the outcome into an HTTP answer. A route therefore holds no answer code of its own.
 */
#include "ControlRequests.h"

#include "AnswerHold.h"
#include "Digests.h"
#include "SandboxStore.h"
#include "ServiceClock.h"
#include "UpdateFiles.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <charconv>
#include <functional>
#include <stdexcept>

namespace {

// A request the control could not follow; the answer is HTTP 400 with its text.
struct Refusal {
    // Sent to the client as it stands, with a line end added.
    std::string reason;
};

// The reference points into the request's own parameters, so it must not be kept beyond the
// request.
const std::string& field(const httplib::Request& request, const char* name) {
    const auto found = request.params.find(name);
    if (found == request.params.end()) throw Refusal{std::string("missing field ") + name};
    return found->second;
}

std::optional<std::string> optionalField(const httplib::Request& request, const char* name) {
    const auto found = request.params.find(name);
    if (found == request.params.end()) return std::nullopt;
    return found->second;
}

// Takes the text only as a whole: "5x", "+5" and an empty text are refused, as is a number out of
// range for the type.
template <typename Number>
Number numberOf(const std::string& text, const char* name) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw Refusal{std::string("not a number: ") + name};
    return value;
}

// An absent field gives nothing, but a field that is there and is no number is refused and not
// treated as absent.
template <typename Number>
std::optional<Number> optionalNumber(const httplib::Request& request, const char* name) {
    const std::optional<std::string> text = optionalField(request, name);
    if (!text) return std::nullopt;
    return numberOf<Number>(*text, name);
}

// The comparison takes as long whatever the first differing byte, so the
// time of a refusal tells nothing of the token.
bool carriesToken(const httplib::Request& request, const std::string& token) {
    const std::string expected = "Bearer " + token;
    const std::string given = request.get_header_value("Authorization");
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // texts.
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

using Control = std::function<void(const httplib::Request&)>;

// Runs the control's work and answers "ok", or 400 with the reason it
// refused; without the token, 401 and nothing is done.
void addControl(httplib::Server& server, const std::string& token, const char* path, Control work) {
    // The handler runs long after this function has returned, so it keeps its own copy of the
    // token and takes over the work.
    server.Post(path, [token, work = std::move(work)](const httplib::Request& request, httplib::Response& response) {
        if (!carriesToken(request, token)) {
            response.status = 401;
            response.set_header("WWW-Authenticate", "Bearer");
            response.set_content("the control token is missing or wrong\n", "text/plain");
            return;
        }
        try {
            work(request);
            // Set only once the work has come back, so "ok" means the control was carried out. Of
            // the exceptions, only a Refusal becomes a 400 here.
            response.set_content("ok\n", "text/plain");
        } catch (const Refusal& refusal) {
            response.status = 400;
            response.set_content(refusal.reason + "\n", "text/plain");
        }
    });
}

}  // namespace

std::string newControlToken() {
    unsigned char bytes[32];
    // Checked so that a token is never made from bytes that were not filled in; the 32 bytes
    // become 64 hex digits.
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for the control token");
    return hexOf(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

void addControlRoutes(httplib::Server& server, const std::string& token, SandboxStore& store, ServiceClock& clock,
                      AnswerHold& hold, const UpdateFiles& updates) {
    // The routes hold references to the store, the clock, the hold and the updates, so these must
    // live as long as the server handles requests.
    addControl(server, token, "/sandbox/account", [&store](const httplib::Request& request) {
        const std::string& name = field(request, "name");
        if (name.empty()) throw Refusal{"empty account name"};
        // The fields are read before putAccount is entered, so a missing password or a bad fund
        // leaves the accounts unchanged.
        store.putAccount(name, field(request, "password"), numberOf<double>(field(request, "fund"), "fund"));
    });
    addControl(server, token, "/sandbox/fault", [&store](const httplib::Request& request) {
        const std::optional<FaultKind> kind = faultKindNamed(field(request, "kind"));
        if (!kind) throw Refusal{"unknown fault kind"};
        const std::optional<std::string> value = optionalField(request, "value");
        // An unknown update name is refused here because the backend would pass over it and send
        // its answer unchanged. Without a value, makeFault fills in the default.
        if ((kind == FaultKind::MandatoryUpdate || kind == FaultKind::OptionalUpdate) && value &&
            !updateVariantNamed(*value))
            throw Refusal{"unknown update: " + *value};
        // An action or count that was not sent is passed on as nothing, which is different from 0.
        store.addFault(field(request, "account"), makeFault(*kind, value), optionalNumber<int>(request, "action"),
                       optionalNumber<int>(request, "count"));
    });
    addControl(server, token, "/sandbox/value", [&store](const httplib::Request& request) {
        if (!store.setValue(field(request, "name"), field(request, "value"))) throw Refusal{"unknown value name"};
    });
    addControl(server, token, "/sandbox/clock", [&clock](const httplib::Request& request) {
        clock.advance(numberOf<std::int64_t>(field(request, "advance"), "advance"));
    });
    addControl(server, token, "/sandbox/hold", [&hold](const httplib::Request& request) {
        const int seconds = numberOf<int>(field(request, "seconds"), "seconds");
        // Refused before the hold is touched, so a hold already set stays in force.
        if (seconds < 0) throw Refusal{"negative seconds"};
        hold.set(seconds);
    });
    addControl(server, token, "/sandbox/update", [&updates](const httplib::Request& request) {
        if (!updates.place(field(request, "provider"), numberOf<int>(field(request, "version"), "version"),
                           field(request, "installer")))
            throw Refusal{"not a provider id or version"};
    });
}
