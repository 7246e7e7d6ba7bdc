/*
 * Asks the user about mandatory and optional software updates and acts on the answer. Both checks
 * get a version from SoftwareUpdate, ask through the callback given and share startUpdate, which
 * ends the client or shows the notice of a failed start. The pending flag is set by the mandatory
 * check and not cleared again, so it holds for the lifetime of the object.
 */
#include "client/app/UpdateQuestions.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/service/SoftwareUpdate.h"
#include "client/ui/UserNotice.h"
#include "common/ProfileFile.h"

UpdateQuestions::UpdateQuestions(SoftwareUpdate& update, const ServiceSettingsValues& values, Ask ask,
                                 std::function<void()> endClient)
    : update(update), values(values), ask(std::move(ask)), endClient(std::move(endClient)) {}

bool UpdateQuestions::mandatoryCheck() {
    const std::optional<int> version = SoftwareUpdate::mandatoryVersion(values);
    // Without a mandatory version in the current values the earlier finding stands: once pending,
    // the result stays true.
    if (!version) return pending;
    pending = true;
    if (ask(Localisation::text("client_text_update"), QMessageBox::Yes | QMessageBox::Abort) != QMessageBox::Yes) {
        showUserNotice(Localisation::text("client_error_upgrade"));
        return pending;
    }
    startUpdate(*version);
    return pending;
}

void UpdateQuestions::optionalCheck() {
    const std::optional<int> version = update.optionalVersion(values);
    if (!version) return;
    const QString question = Localisation::text("client_text_autoupdate_1") + '\n' +
                             Localisation::text("client_text_autoupdate_2") + "\n\n" +
                             Localisation::text("client_text_autoupdate_3");
    switch (ask(question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort)) {
        case QMessageBox::Yes: startUpdate(*version); break;
        case QMessageBox::No: try { update.decline(*version);
            } catch (const profile::WriteError& error) {
                // A decline that cannot be stored is only logged, and the client carries on.
                Log::error(QString::fromUtf8(error.what()));
            }
            break;
        default: break;  // asked again after the next settings exchange
    }
}

void UpdateQuestions::startUpdate(int version) {
    const UpdateStart start = update.start(version);
    if (start.started) {
        endClient();
        return;
    }
    if (start.notice) showUserNotice(start.notice->text);
}
