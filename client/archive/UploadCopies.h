#pragma once

#include "client/archive/ArchiveSettings.h"
#include "client/composition/CompositionEnvironment.h"
#include "client/service/Upload.h"
#include "client/service/UploadMailing.h"

class Database;

// The document the upload sends for the mailing: its upload version, and the
// versions of the copies the archive settings ask for, which are kept (saved
// and printed) once the service has accepted the letter. Failures of the
// copies are logged and never stop the upload. Throws std::runtime_error, with
// the message for the user, when the mailing has no stored content or cannot
// be composed whole: then nothing of it is sent.
UploadDocument composeForUpload(Database& database, const UploadMailing& mailing,
                                const CompositionEnvironment& environment, const ArchiveSettings& settings);
