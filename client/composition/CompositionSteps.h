#pragma once

#include "client/composition/ComposedMailing.h"
#include "client/composition/CompositionEnvironment.h"
#include "client/store/Database.h"
#include "client/store/MailingContent.h"

// Runs the composition steps of the version on the mailing's letter document,
// in their fixed order, each only where the version and the mailing's options
// ask for it.
void runCompositionSteps(MailingContent& mailing, CompositionVersion version, const CompositionRequest& request,
                         Database& database, const CompositionEnvironment& environment);
