#pragma once

#include "client/service/Upload.h"

#include <memory>

class Database;
class Installation;

// The transfer of letters to the service, as the transfer button and
// velmora-cli upload run it: each letter composed with the archive copies the
// stored archive settings ask for, sent, recorded as sent, then its copies
// kept (Upload has the loop). Runs on the caller's thread, which owns the
// database connection.
class LetterTransfer {
public:
    // All hooks but compose, which the transfer sets, are the caller's.
    LetterTransfer(Installation& installation, Database& database, UploadHooks hooks);
    ~LetterTransfer();

    UploadResult run(const QList<UploadMailing>& mailings, const LoginData& login);
    // Ends the transfer after the letter in flight; callable from the hooks.
    void requestCancel();
    // The retries of the transfer so far.
    int retryCount() const;

private:
    std::unique_ptr<Upload> upload;
};
