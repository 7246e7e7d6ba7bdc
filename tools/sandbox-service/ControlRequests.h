#pragma once

namespace httplib {
class Server;
}
class AnswerHold;
class SandboxStore;
class ServiceClock;

// Adds the control requests with which tests and people set the sandbox up
// while it runs. Each is a POST with form fields (URL-encoded body or query),
// answered "ok" or HTTP 400 with the reason:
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
void addControlRoutes(httplib::Server& server, SandboxStore& store, ServiceClock& clock, AnswerHold& hold);
