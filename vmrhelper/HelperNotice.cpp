#include "vmrhelper/HelperNotice.h"

#include "vmrhelper/HelperLog.h"

#include <cstdio>

void showNotice(const QString& text) {
    HelperLog::write(QStringLiteral("Hinweis: ") + text);
    std::fprintf(stderr, "vmrhelper: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
