#pragma once

#include <QString>

#include <functional>

class Installation;

// velmora-cli sync: the settings exchange with the service on the stored login
// data and through the stored proxy settings, as the client runs it after its start. Prints one JSON object through
// `print`:
//   {"balance":cents|null, "balanceLine":"Guthaben: € …"|null, "latestProcessingDate":"yyyy-mm-dd",
//    "notices":[{"key":…, "text":…}…], "wellFormed":true|false}
// "wellFormed" is false when the answer was no settings document (settings.xml
// then stays as it was and its values are reported). Returns 0; 2 with an
// {"error":…} object when there are no login data, the service cannot be
// reached ("kind" and "message" tell why) or it refused the credentials (the
// object then has the other members too).
int syncCommand(Installation& installation, const std::function<void(const QString&)>& print);
