#pragma once

#include "client/archive/ArchiveSettings.h"
#include "client/composition/CompositionEnvironment.h"
#include "client/service/Upload.h"
#include "client/service/UploadMailing.h"

class Database;

// The document the upload sends for the mailing: its upload version, and the
// versions of the copies the archive settings ask for, which are kept (saved
// and printed) once the service has accepted the letter. Failures of the
// copies are logged and never stop the upload. Throws std::runtime_error when
// the mailing has no stored content to compose.
UploadDocument composeForUpload(Database& database, const UploadMailing& mailing,
                                const CompositionEnvironment& environment, const ArchiveSettings& settings);
