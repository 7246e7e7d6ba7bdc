#include "client/operations/LetterTransfer.h"

#include "client/archive/ArchiveSettings.h"
#include "client/archive/UploadCopies.h"
#include "client/operations/Installation.h"

LetterTransfer::LetterTransfer(Installation& installation, UploadHooks hooks) : installation(installation) {
    hooks.compose = [&installation](const UploadMailing& mailing) {
        // The archive settings as stored now: the settings page writes them when it closes.
        return composeForUpload(installation.database(), mailing, installation.compositionEnvironment(),
                                ArchiveSettings::load(installation.folders().velmoraIni()));
    };
    upload = std::make_unique<Upload>(installation.http(), installation.provider(), installation.database(),
                                      std::move(hooks));
}

LetterTransfer::~LetterTransfer() = default;

UploadResult LetterTransfer::run(const QList<UploadMailing>& mailings) {
    return upload->run(installation.storedLogin(), mailings);
}

void LetterTransfer::requestCancel() { upload->requestCancel(); }

int LetterTransfer::retryCount() const { return upload->retryCount(); }
