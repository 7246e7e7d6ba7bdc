#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class SoftwareUpdate;
class ServiceSettingsValues;

// The questions of the software updates after a processed settings document,
// and what the answers lead to. A mandatory update is asked for after every
// settings exchange and instead of every transfer until the client ends; an
// optional one until the user starts it or declines its version. A started
// update ends the client; one that could not be started is reported.
class UpdateQuestions {
public:
    // Asks the question with the buttons and returns the one pressed.
    using Ask = std::function<QMessageBox::StandardButton(const QString& text, QMessageBox::StandardButtons buttons)>;

    // endClient: called once the verified installer runs. The update and the values must outlive this object.
    UpdateQuestions(SoftwareUpdate& update, const ServiceSettingsValues& values, Ask ask,
                    std::function<void()> endClient);

    // The mandatory update check: when the service no longer allows this
    // version, the update is pending from now on and the user is asked to
    // start it (Yes or Abort); Abort is answered with the notice
    // client_error_upgrade. Returns whether a mandatory update is pending.
    bool mandatoryCheck();
    // The optional update check: when the service offers a newer version the
    // user did not decline, Yes starts it, No declines that version, Abort
    // leaves the question for the next settings exchange.
    void optionalCheck();

    bool mandatoryPending() const { return pending; }

private:
    void startUpdate(int version);

    SoftwareUpdate& update;
    const ServiceSettingsValues& values;
    Ask ask;
    std::function<void()> endClient;
    bool pending = false;
};
