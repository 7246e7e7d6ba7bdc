/*
 * Answers each password prompt with the one value given at construction, even when that is none,
 * and keeps only the latest notice.
 */
#include "client/cli/CliHost.h"

#include <cstdio>

CliHost::CliHost(WizardSnapshot options, std::optional<QString> password)
    : options(std::move(options)), password(std::move(password)) {}

std::optional<QString> CliHost::askPassword(const QString&, const QString&) { return password; }

void CliHost::showNotice(const QString& text) {
    notice = text;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
