#pragma once

#include <optional>
#include <string>
#include <string_view>

// A fault the sandbox plays on a request of the backend, set for an account by
// a control request or asked for by the account's own name.
enum class FaultKind {
    Drop,        // the request is processed, then the connection closes after part of the answer
    Delay,       // the request is processed, the answer waits value seconds (past the client's time-outs)
    HttpStatus,  // nothing is processed; the answer is HTTP status value
    Malformed,   // nothing is processed; the answer is no well-formed XML document
    Received,    // an upload is not processed; its answer carries received = value
    Status,      // a cancellation is not processed; settings and cancellation answers carry status = value
    ClientInfo,  // the answer carries clientinfo = value; the request is processed as usual
    ClientWarn,  // the answer carries clientwarn = value; an upload or cancellation is not processed
    // The settings answer announces the built-in update named by value (UpdateFiles.h) as
    MandatoryUpdate,  // minclientversion
    OptionalUpdate,   // actclientversion
};

struct AccountFault {
    FaultKind kind;
    std::string value;
};

// The kind named by its control name: drop, delay, http, malformed, received,
// status, clientinfo, clientwarn, mandatory, optional.
std::optional<FaultKind> faultKindNamed(std::string_view name);
std::string_view faultKindName(FaultKind kind);

// A fault of the kind with the value, or the kind's default when there is
// none: delay 310 seconds, http 500, received empty, status 0, a short German
// text for clientinfo and clientwarn, the good update for mandatory and
// optional; drop and malformed take no value.
AccountFault makeFault(FaultKind kind, const std::optional<std::string>& value);

// The fault an account name asks for: "fault-<kind>" or "fault-<kind>-<value>"
// (so "fault-received-" is an empty received, "fault-received-2" the value 2).
// Nothing for any other name.
std::optional<AccountFault> faultOfAccountName(std::string_view accountName);
