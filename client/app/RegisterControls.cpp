/*
 * Connects the register view to the menus and controls that act on its mailings, and passes
 * changed stationery and cost centres on to the widgets that offer them. The constructor hands out
 * callbacks instead of copies, so menus created once still see later values. rebuildStationery
 * renews the entries behind one of these callbacks; costCentresSaved reads the table from the
 * settings page. Work that removes data starts the shared vacuum timer.
 */
#include "client/app/RegisterControls.h"

#include "client/app/ApplicationMenu.h"
#include "client/app/PreviewControls.h"
#include "client/archive/ArchiveSettings.h"
#include "client/archive/widgets/CheckedLetterCopies.h"
#include "client/base/Log.h"
#include "client/intake/widgets/RecognitionWizard.h"
#include "client/operations/Installation.h"
#include "client/operations/UndefinedCostCentres.h"
#include "client/register/CostCentreSettings.h"
#include "client/register/RegisterModel.h"
#include "client/register/widgets/CheckedMailingsMenu.h"
#include "client/register/widgets/CollectionControls.h"
#include "client/register/widgets/CostCentrePage.h"
#include "client/register/widgets/OptionCellMenus.h"
#include "client/register/widgets/RegisterView.h"
#include "client/register/widgets/StationeryPage.h"
#include "client/store/VacuumTimer.h"

#include <QPushButton>

RegisterControls::RegisterControls(Installation& installation, const ServiceSettingsValues& values, Parts parts)
    : QObject(&parts.window), installation(installation), parts(std::move(parts)) {
    // The parameter of the same name has been moved from, so the constructor body goes through
    // this->parts.
    RegisterView& view = this->parts.registerView;
    PreviewControls& preview = this->parts.preview;
    VacuumTimer& vacuumTimer = this->parts.vacuumTimer;
    Database& database = installation.database();
    const QString ini = installation.folders().velmoraIni();
    // Both menus receive the same notices, including the callback that starts the vacuum timer.
    const OptionNotices notices{
        OptionNoticeWindow::registeredMail(ini, installation.provider().certifiedMailInfoUrl, &this->parts.window),
        OptionNoticeWindow::paymentForm(ini, &this->parts.window), [&vacuumTimer] { vacuumTimer.start(); }};
    // Reads the member at the time of the call, so the menus offer the entries of the latest
    // successful rebuild, not those present at construction.
    const auto stationery = [this] { return stationeryEntries; };
    // Captures the settings by reference: a date received later takes effect, and the values must
    // outlive the menus that ask for it.
    const auto latestProcessingDate = [&values] { return values.latestProcessingDate; };
    auto* optionMenus = new OptionCellMenus(view, database, ini, notices, latestProcessingDate, stationery);
    connect(&view, &RegisterView::optionCellClicked, optionMenus, &OptionCellMenus::cellClicked);
    auto* checkedMenu = new CheckedMailingsMenu(view, database, ini, this->parts.changeOptionMenuButton, notices,
                                                latestProcessingDate, stationery, [&preview, &vacuumTimer] {
                                                    // Deleted letters leave the preview and free room in the store.
                                                    preview.hide();
                                                    vacuumTimer.start();
                                                });
    connect(&view, &RegisterView::deleteFocusedRequested, checkedMenu, &CheckedMailingsMenu::deleteFocused);
    RecognitionWizard& wizard = this->parts.wizard;
    // Window visibility is passed as functions because both windows can open and close after this
    // point.
    auto* collections = new CollectionControls(
        view, database, this->parts.implodeMenuButton,
        {this->parts.importWindowVisible, [&wizard] { return wizard.isVisible(); }, {}}, &this->parts.window);
    connect(collections, &CollectionControls::letterPreviewRequested, &preview, &PreviewControls::showFocused);
    connect(collections, &CollectionControls::previewHideRequested, &preview, &PreviewControls::hide);
    // The checked rows and the archive settings are fetched on each call, so a directory changed
    // in the ini file counts without rebuilding this object.
    new CheckedLetterCopies(
        view.contextMenu(), this->parts.window, installation.folders().mainDb(), installation.compositionEnvironment(),
        [&view] { return view.model().checkedRows(); },
        [&installation] { return int(ArchiveSettings::load(installation.folders().velmoraIni()).directory.size()); });
}

// The leading :: is needed because this method hides the free function of the same name. That
// function runs before anything is assigned, so if it throws, the previous entries stay in use
// everywhere and the error is only logged.
void RegisterControls::rebuildStationery(const StationerySettings& settings) {
    try {
        const StationeryMenu menu = ::rebuildStationery(installation.database(), settings);
        stationeryEntries = menu.entries;
        parts.registerView.setStationeryNames(menu.entries);
        parts.applicationMenu.stationery().showPanels(menu.panels);
        // The first entry becomes the wizard's stationery for new letters, which relies on the
        // list holding at least one.
        parts.wizard.setNewLetterStationery(menu.entries.first());
        // Only removed sets give the vacuum timer a reason to start; a rebuild that removes none
        // leaves it alone.
        if (menu.removedSets > 0) parts.vacuumTimer.start();
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Die Briefpapiersätze konnten nicht abgeglichen werden: ") +
                   QString::fromUtf8(error.what()));
    }
}

// The view and the wizard get the new names before mailings with undefined cost centres are
// handled, so a reload already works with the new list.
void RegisterControls::costCentresSaved() {
    const CostCentreTable table = parts.applicationMenu.costCentres().table();
    parts.registerView.setCostCentres(table.definedNames());
    parts.wizard.fillCostCentres();
    // A missing result counts as 0: with 3 dropped the register is loaded again, with 0 or no
    // value the rows stay as they are.
    if (dropUndefinedCostCentres(installation).value_or(0) > 0) parts.registerView.loadRegister();
}
