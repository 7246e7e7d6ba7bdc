#pragma once

#include <string>

namespace httplib {
class Server;
}
class AnswerHold;
class SandboxStore;
class ServiceClock;
class UpdateFiles;

// A control token made anew at every start: 32 random bytes in hex. Throws
// std::runtime_error when no random bytes can be had.
std::string newControlToken();

// Adds the control requests with which tests and people set the sandbox up
// while it runs. Only whoever was told the control token may send them (it is
// printed at start): each carries the header "Authorization: Bearer TOKEN",
// else it is answered HTTP 401 and nothing is done. Each is a POST with form
// fields (URL-encoded body or query), answered "ok" or HTTP 400 with the reason:
//   /sandbox/account  name, password, fund       creates or replaces an account (fund in euro cents)
//   /sandbox/fault    account, kind[, value][, action][, count]
//                                                plays a fault (AccountFault.h) on the account's
//                                                requests ("*": all accounts), of one action or all,
//                                                for count requests or all
//   /sandbox/value    name, value                sets a price list element, minclientversion,
//                                                actclientversion or maxprocessdate
//   /sandbox/clock    advance                    moves the service's clock forward by seconds
//   /sandbox/hold     seconds                    holds every later answer of the service (backend,
//                                                country list, updates) back so long before it is
//                                                worked out; 0 ends the hold
//   /sandbox/update   provider, version, installer
//                                                places the installer as the provider's update to the
//                                                version, with its signed manifest (UpdateFiles::place)
void addControlRoutes(httplib::Server& server, const std::string& token, SandboxStore& store, ServiceClock& clock,
                      AnswerHold& hold, const UpdateFiles& updates);
