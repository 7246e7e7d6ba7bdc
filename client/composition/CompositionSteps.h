#pragma once

#include "client/base/Outcome.h"
#include "client/composition/ComposedMailing.h"
#include "client/composition/CompositionEnvironment.h"
#include "client/store/Database.h"
#include "client/store/MailingContent.h"

// Runs the composition steps of the version on the mailing's letter document,
// in their fixed order, each only where the version and the mailing's options
// ask for it. Fails, and stops, when stationery or the payment form cannot be
// laid under a letter page; the document is then not to be used.
Outcome runCompositionSteps(MailingContent& mailing, CompositionVersion version, const CompositionRequest& request,
                            Database& database, const CompositionEnvironment& environment);
