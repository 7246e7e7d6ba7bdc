#pragma once

#include "client/composition/CompositionEnvironment.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

// What the preview workers share with the main thread.
struct PreviewShared {
    // The mailing focused in the register, -1 for none; written by the main
    // thread, read by the workers, which drop their work once it changed.
    std::atomic<qint32> focusedMailingId{-1};
    // The preview shows the address area instead of the registered-mail code.
    std::atomic<bool> showRecipientArea{true};
    // Held while a preview is composed, so that at most one is built at a
    // time and later requests wait.
    std::mutex lock;
};

// The work of one preview request, on a worker thread with its own connection
// to the database file: composes the preview version of the mailing, saves it
// into a new file "<3 characters of the provider id>XXXXXX.pdf" in the
// temporary folder and hands the path to show, all under the preview lock.
// Nothing is composed or shown once the mailing is no longer the focused one.
// The file is noted for deletion at the next start, since a viewer may still
// show it. Failures go to the error log. True when show was called.
bool composePreview(PreviewShared& shared, qint32 mailingId, const QString& databaseFile,
                    const CompositionEnvironment& environment, const std::function<void(const QString&)>& show);
