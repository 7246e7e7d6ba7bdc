#include "ControlRequests.h"

#include "AnswerHold.h"
#include "SandboxStore.h"
#include "ServiceClock.h"
#include "UpdateFiles.h"

#include <httplib.h>

#include <charconv>
#include <functional>

namespace {

// A request the control could not follow; the answer is HTTP 400 with its text.
struct Refusal {
    std::string reason;
};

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

template <typename Number>
Number numberOf(const std::string& text, const char* name) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw Refusal{std::string("not a number: ") + name};
    return value;
}

template <typename Number>
std::optional<Number> optionalNumber(const httplib::Request& request, const char* name) {
    const std::optional<std::string> text = optionalField(request, name);
    if (!text) return std::nullopt;
    return numberOf<Number>(*text, name);
}

// Runs the control's work and answers "ok", or 400 with the reason it refused.
void addControl(httplib::Server& server, const char* path, std::function<void(const httplib::Request&)> work) {
    server.Post(path, [work = std::move(work)](const httplib::Request& request, httplib::Response& response) {
        try {
            work(request);
            response.set_content("ok\n", "text/plain");
        } catch (const Refusal& refusal) {
            response.status = 400;
            response.set_content(refusal.reason + "\n", "text/plain");
        }
    });
}

}  // namespace

void addControlRoutes(httplib::Server& server, SandboxStore& store, ServiceClock& clock, AnswerHold& hold) {
    addControl(server, "/sandbox/account", [&store](const httplib::Request& request) {
        const std::string& name = field(request, "name");
        if (name.empty()) throw Refusal{"empty account name"};
        store.putAccount(name, field(request, "password"), numberOf<double>(field(request, "fund"), "fund"));
    });
    addControl(server, "/sandbox/fault", [&store](const httplib::Request& request) {
        const std::optional<FaultKind> kind = faultKindNamed(field(request, "kind"));
        if (!kind) throw Refusal{"unknown fault kind"};
        const std::optional<std::string> value = optionalField(request, "value");
        if ((kind == FaultKind::MandatoryUpdate || kind == FaultKind::OptionalUpdate) && value &&
            !updateVariantNamed(*value))
            throw Refusal{"unknown update: " + *value};
        store.addFault(field(request, "account"), makeFault(*kind, value), optionalNumber<int>(request, "action"),
                       optionalNumber<int>(request, "count"));
    });
    addControl(server, "/sandbox/value", [&store](const httplib::Request& request) {
        if (!store.setValue(field(request, "name"), field(request, "value"))) throw Refusal{"unknown value name"};
    });
    addControl(server, "/sandbox/clock", [&clock](const httplib::Request& request) {
        clock.advance(numberOf<std::int64_t>(field(request, "advance"), "advance"));
    });
    addControl(server, "/sandbox/hold", [&hold](const httplib::Request& request) {
        const int seconds = numberOf<int>(field(request, "seconds"), "seconds");
        if (seconds < 0) throw Refusal{"negative seconds"};
        hold.set(seconds);
    });
}
