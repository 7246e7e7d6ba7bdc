#pragma once

class PendingJobsButton;
class RecognitionWizard;

// The main window's answer to a change in the intake folder or a forwarded
// start: rescan the jobs; with none left close the wizard (or hide the
// pending-jobs button), else show the button and the wizard and bring the
// wizard to the front. Nothing happens while the wizard is processing.
void intakeRefresh(RecognitionWizard& wizard, PendingJobsButton& pendingJobsButton);
