/*
 * Rescans the intake jobs and lets the new job count decide what the user sees.
 */
#include "client/intake/widgets/IntakeRefresh.h"

#include "client/base/Log.h"
#include "client/intake/widgets/PendingJobsButton.h"
#include "client/intake/widgets/RecognitionWizard.h"

void intakeRefresh(RecognitionWizard& wizard, PendingJobsButton& pendingJobsButton) {
    // Splitting deletes job files; the wizard scans again when its batch ends.
    if (wizard.isProcessing()) return;
    Log::debug("Der Eingangsordner wird neu eingelesen");
    wizard.findAllFiles();
    if (wizard.jobCount() == 0) {
        if (wizard.isVisible())
            wizard.close();
        else
            pendingJobsButton.hide();
        return;
    }
    // A wizard that is already visible is only raised below; the button and its count are left as
    // they are.
    if (!wizard.isVisible()) {
        pendingJobsButton.show(wizard.jobCount());
        wizard.show();
    }
    wizard.raise();
    wizard.activateWindow();
}
