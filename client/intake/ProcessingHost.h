#pragma once

#include "client/intake/ProcessingError.h"

#include <QDate>
#include <QStringList>

#include <optional>

// What a splitting run copies from its starter (the recognition wizard, the
// headless front end or a test) when it begins.
struct WizardSnapshot {
    bool colour = true;
    bool duplex = false;
    bool c4 = false;
    QStringList attachments;     // PDF files appended to every letter, in list order
    QString costCentre;          // stored with each mailing; empty for none
    QString paperName;           // the first entry of the stationery menu
    QDate latestProcessingDate;  // the latest processing date a letter may ask for
};

// The starter's side of a splitting run. A run calls these from its own thread
// and each call returns when the starter has carried it out; the window-based
// starter hands them to the main thread (BlockingMainThreadHost).
class ProcessingHost {
public:
    virtual ~ProcessingHost() = default;

    virtual WizardSnapshot startOfRun() = 0;
    virtual void jobNameKnown(const QString& progressText) = 0;
    virtual void pageProgress(const QString& progressText, int page, int pageCount) = 0;
    // The password for a protected file; nothing when the user cancels.
    virtual std::optional<QString> askPassword(const QString& caption, const QString& prompt) = 0;
    // A letter other than the last one of the job was stored.
    virtual void letterStored() = 0;
    virtual void reportError(const ProcessingError& error) = 0;
    virtual void rollbackDone() = 0;
    // A user notice (the run failed unexpectedly, a letter could not be stored).
    virtual void showNotice(const QString& text) = 0;
};
