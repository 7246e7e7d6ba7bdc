#pragma once

#include "client/register/StationerySettings.h"

#include <QObject>
#include <QStringList>

#include <functional>

class ApplicationMenu;
class Installation;
class PreviewControls;
class QPushButton;
class QWidget;
class RecognitionWizard;
class RegisterView;
class ServiceSettingsValues;
class VacuumTimer;

// The register's commands once it is open: the option cells and the menu of
// the checked letters, deletion, collections and copies, and the stationery
// and cost centres they offer, kept in step with the settings pages.
class RegisterControls : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget& window;
        RegisterView& registerView;
        QPushButton& changeOptionMenuButton;
        QPushButton& implodeMenuButton;
        ApplicationMenu& applicationMenu;
        RecognitionWizard& wizard;
        PreviewControls& preview;
        VacuumTimer& vacuumTimer;
        std::function<bool()> importWindowVisible;
    };
    RegisterControls(Installation& installation, const ServiceSettingsValues& values, Parts parts);

    // Matches the stored stationery with the settings and rebuilds the page and both menus.
    void rebuildStationery(const StationerySettings& settings);
    // The cost centres as saved: the menus follow, unsent letters lose undefined ones.
    void costCentresSaved();

private:
    Installation& installation;
    Parts parts;
    QStringList stationeryEntries;
};
