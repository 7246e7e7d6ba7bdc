#pragma once

#include "client/service/Upload.h"

#include <memory>

class Installation;

// The transfer of letters to the service, as the transfer button and
// velmora-cli upload run it: each letter composed with the archive copies the
// stored archive settings ask for, sent on the stored login, recorded as sent,
// then its copies kept (Upload has the loop). Runs on the caller's thread.
class LetterTransfer {
public:
    // All hooks but compose, which the transfer sets, are the caller's.
    LetterTransfer(Installation& installation, UploadHooks hooks);
    ~LetterTransfer();

    UploadResult run(const QList<UploadMailing>& mailings);
    // Ends the transfer after the letter in flight; callable from the hooks.
    void requestCancel();
    // The retries of the transfer so far.
    int retryCount() const;

private:
    Installation& installation;
    std::unique_ptr<Upload> upload;
};
