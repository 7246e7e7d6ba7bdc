/*
 * Wires the register to two preview paths. For the letter preview, the register's focus is written
 * into the state shared with the runner, and the window built on that runner is toggled, refreshed
 * or hidden by buttons and register signals. For the hover panel, a request carries a mailing id
 * to a second runner, whose picture comes back by signal with the same id.
 */
#include "client/app/PreviewControls.h"

#include "client/base/Log.h"
#include "client/composition/PreviewRunner.h"
#include "client/composition/RecipientPreviewRunner.h"
#include "client/composition/widgets/PreviewWindow.h"
#include "client/operations/Installation.h"
#include "client/register/RegisterColumns.h"
#include "client/register/RegisterModel.h"
#include "client/register/widgets/RecipientPanel.h"
#include "client/register/widgets/RegisterGrid.h"
#include "client/register/widgets/RegisterView.h"
#include "client/store/RecipientPreviewData.h"

#include <QPushButton>

PreviewControls::PreviewControls(Installation& installation, QWidget& mainWindow, RegisterView& registerView,
                                 QPushButton& toggleButton, QPushButton& secondToggleButton)
    : QObject(&mainWindow), installation(installation), mainWindow(mainWindow), registerView(registerView) {
    const CompositionEnvironment& environment = installation.compositionEnvironment();
    runner = std::make_unique<PreviewRunner>(installation.folders().mainDb(), environment);
    // The signal connected below reports only later changes, so the focus that already exists is
    // copied once here.
    runner->shared().focusedMailingId = registerView.focusedMailingId();
    // A mailing that is no longer in the model yields a default EnvelopeKind instead of an error.
    const auto envelopeOf = [&registerView](qint32 id) {
        const std::optional<RegisterRow> row = registerView.model().findMailing(id);
        return row ? EnvelopeKind{row->c4 ? 1 : 0, row->region} : EnvelopeKind{};
    };
    // The window works on the runner by reference. The header declares the runner first, so the
    // window is destroyed before it.
    window = std::make_unique<PreviewWindow>(*runner, environment.mediaFolder,
                                             installation.folders().velmoraIni(), envelopeOf);
    connect(&registerView, &RegisterView::focusedMailingChanged, this,
            [this](qint32 id) { runner->shared().focusedMailingId = id; });
    connect(&toggleButton, &QPushButton::clicked, this, &PreviewControls::toggle);
    connect(&secondToggleButton, &QPushButton::clicked, this, &PreviewControls::toggle);
    // setChecked does not emit clicked, so mirroring the window's state on the button cannot
    // toggle the window again.
    connect(window.get(), &PreviewWindow::visibilityToggled, &toggleButton, &QPushButton::setChecked);
    // The visibility test makes this an open request only; a bare toggle would close a preview
    // already showing.
    connect(&registerView, &RegisterView::previewRequested, this, [this] {
        if (!window->isVisible()) toggle();
    });
    connect(&registerView, &RegisterView::previewRefreshRequested, this, [this] {
        if (window->isVisible()) window->refresh();
    });

    recipientRunner = new RecipientPreviewRunner(environment.mediaFolder, this);
    // The exception is caught inside the slot because Qt's event loop must not be unwound by one.
    // A mailing without data starts no request.
    connect(&registerView, &RegisterView::recipientPreviewRequested, this, [this](qint32 id) {
        try {
            if (std::optional<RecipientPreviewData> data =
                    readRecipientPreviewData(this->installation.database(), id))
                recipientRunner->request(id, std::move(*data));
        } catch (const std::exception& error) {
            Log::error(QStringLiteral("Die Empfängervorschau der Sendung %1 konnte nicht gelesen werden: %2")
                           .arg(id)
                           .arg(QString::fromUtf8(error.what())));
        }
    });
    // The pointer may have moved on while the picture was made: if 7 was requested and 9 is
    // hovered when it arrives, the picture is dropped.
    connect(recipientRunner, &RecipientPreviewRunner::pictureReady, this, [this](qint32 id, const QImage& picture) {
        if (this->registerView.hoveredMailingId() == id) this->registerView.recipientPanel().showPicture(picture);
    });
}

// Defined here because the unique_ptr members need the complete runner and window types for
// deletion, and the header only declares them.
PreviewControls::~PreviewControls() = default;

// The default place is worked out on each call from the current geometry, so a moved main window
// or scrolled grid is taken into account.
void PreviewControls::toggle() {
    const QRect registerArea(registerView.mapTo(&mainWindow, QPoint(0, 0)), registerView.size());
    const int stationeryColumn = registerView.grid().columnViewportPosition(RegisterColumns::firstOption);
    window->toggle(defaultPreviewPlace(mainWindow.geometry(), registerArea.left(), stationeryColumn));
}

void PreviewControls::showFocused() { window->isVisible() ? window->refresh() : toggle(); }

void PreviewControls::hide() { window->hidePreview(); }

// The id is compared with the shared focus, not with the window's content; removing a mailing out
// of focus leaves the preview as it is.
void PreviewControls::hideMailing(qint64 id) {
    if (runner->shared().focusedMailingId == id) window->hidePreview();
}
