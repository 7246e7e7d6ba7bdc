#pragma once

#include "client/intake/ProcessingHost.h"

// The headless front end's side of a splitting run: the options come from the
// command line, a password prompt is answered with --password, the report is
// kept for the caller and notices go to standard error.
class CliHost : public ProcessingHost {
public:
    CliHost(WizardSnapshot options, std::optional<QString> password);

    WizardSnapshot startOfRun() override { return options; }
    void jobNameKnown(const QString&) override {}
    void pageProgress(const QString&, int, int) override {}
    std::optional<QString> askPassword(const QString& caption, const QString& prompt) override;
    void letterStored() override {}
    void reportError(const ProcessingError& error) override { reported = error; }
    void rollbackDone() override {}
    void showNotice(const QString& text) override;

    const std::optional<ProcessingError>& report() const { return reported; }
    const QString& lastNotice() const { return notice; }

private:
    WizardSnapshot options;
    std::optional<QString> password;
    std::optional<ProcessingError> reported;
    QString notice;
};
