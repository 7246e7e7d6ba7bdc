/*
 * Supplies the compose step of an Upload and hands run, cancel and retry count straight on to it.
 */
#include "client/operations/LetterTransfer.h"

#include "client/archive/ArchiveSettings.h"
#include "client/archive/UploadCopies.h"
#include "client/operations/Installation.h"

LetterTransfer::LetterTransfer(Installation& installation, Database& database, UploadHooks hooks) {
    // Replaces a compose hook the caller may have set. The lambda holds both objects by reference,
    // so they must outlive this transfer.
    hooks.compose = [&installation, &database](const UploadMailing& mailing) {
        // The archive settings as stored now: the settings page writes them when it closes.
        return composeForUpload(database, mailing, installation.compositionEnvironment(),
                                ArchiveSettings::load(installation.folders().velmoraIni()));
    };
    // Comes after the hook is set, since the hooks are moved away here.
    upload = std::make_unique<Upload>(installation.http(), installation.provider(), database, std::move(hooks));
}

LetterTransfer::~LetterTransfer() = default;

UploadResult LetterTransfer::run(const QList<UploadMailing>& mailings, const LoginData& login) {
    return upload->run(login, mailings);
}

void LetterTransfer::requestCancel() { upload->requestCancel(); }

int LetterTransfer::retryCount() const { return upload->retryCount(); }
