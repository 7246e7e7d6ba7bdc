/*
 * Translates fault kinds to and from their control names and reads a fault out of an account's
 * name. One table serves the lookups in both directions, so a new kind needs a row there to be
 * reachable by name. Account names go through the same lookup and the same default rule as
 * makeFault, so both ways of asking for a fault agree.
 */
#include "AccountFault.h"

namespace {

struct KindName {
    FaultKind kind;
    std::string_view name;
};

constexpr KindName kindNames[] = {
    {FaultKind::Drop, "drop"},
    {FaultKind::Delay, "delay"},
    {FaultKind::HttpStatus, "http"},
    {FaultKind::Malformed, "malformed"},
    {FaultKind::Received, "received"},
    {FaultKind::Status, "status"},
    {FaultKind::ClientInfo, "clientinfo"},
    {FaultKind::ClientWarn, "clientwarn"},
    {FaultKind::MandatoryUpdate, "mandatory"},
    {FaultKind::OptionalUpdate, "optional"},
};

constexpr std::string_view accountPrefix = "fault-";

std::string defaultValue(FaultKind kind) {
    switch (kind) {
        case FaultKind::Delay: return "310";  // past the client's read time-out of 300 s
        case FaultKind::HttpStatus: return "500";
        case FaultKind::Status: return "0";
        case FaultKind::ClientInfo: return "Hinweis des Sandbox-Dienstes";
        case FaultKind::ClientWarn: return "Warnung des Sandbox-Dienstes";
        case FaultKind::MandatoryUpdate:
        case FaultKind::OptionalUpdate: return "good";
        default: return "";
    }
}

}  // namespace

std::optional<FaultKind> faultKindNamed(std::string_view name) {
    for (const KindName& entry : kindNames)
        if (entry.name == name) return entry.kind;
    return std::nullopt;
}

std::string_view faultKindName(FaultKind kind) {
    for (const KindName& entry : kindNames)
        if (entry.kind == kind) return entry.name;
    return {};
}

AccountFault makeFault(FaultKind kind, const std::optional<std::string>& value) {
    return {kind, value ? *value : defaultValue(kind)};
}

// "fault-http-503" leaves "http-503" after the prefix; the dash at 4 splits it into the kind
// "http" and the value "503".
std::optional<AccountFault> faultOfAccountName(std::string_view accountName) {
    if (!accountName.starts_with(accountPrefix)) return std::nullopt;
    const std::string_view rest = accountName.substr(accountPrefix.size());
    const size_t dash = rest.find('-');
    // Without a dash the position is npos, and substr then takes the whole rest as the kind.
    const std::optional<FaultKind> kind = faultKindNamed(rest.substr(0, dash));
    if (!kind) return std::nullopt;
    if (dash == std::string_view::npos) return makeFault(*kind, std::nullopt);
    // Only the first dash separates, so a value may hold dashes itself. An empty value after the
    // dash is kept and not replaced by the default.
    return makeFault(*kind, std::string(rest.substr(dash + 1)));
}
