#pragma once

#include "client/service/ServiceNotice.h"

#include <ostream>

// Readable notices in failure messages.
inline void PrintTo(const ServiceNotice& notice, std::ostream* out) {
    *out << '{' << notice.key.toStdString() << ", " << notice.text.toStdString() << '}';
}
