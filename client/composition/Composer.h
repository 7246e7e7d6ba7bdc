#pragma once

#include "client/composition/ComposedMailing.h"
#include "client/composition/CompositionEnvironment.h"
#include "client/store/Database.h"

// Builds the requested versions of a stored mailing or collection. Each
// version starts from a fresh read of the mailing and differs from the others
// only in which steps run: stationery under the letter pages, greyscale for a
// black-and-white preview, the blank pages of two-sided printing, a rewrite of
// colour documents, the preview's address area or registered-mail code,
// DataMatrix placeholder codes on unsent copies, and the payment form of the
// preview. The upload version is the letter pages with their stationery and
// blank pages only. A mailing that cannot be composed whole (a stored letter
// of it cannot be read, stationery or the payment form cannot be laid under a
// page) gives a failed result without any version. Database errors are
// thrown; the database connection belongs to the calling thread.
ComposedMailing composeMailing(Database& database, const CompositionRequest& request,
                               const CompositionEnvironment& environment);
