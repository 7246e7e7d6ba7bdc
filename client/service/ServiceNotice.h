#pragma once

#include <QString>

// A message for the user from an exchange with the service.
struct ServiceNotice {
    QString key;   // the language-table key of the text; empty for a message of the service or a fixed text
    QString text;  // what the user reads

    bool operator==(const ServiceNotice&) const = default;
};
