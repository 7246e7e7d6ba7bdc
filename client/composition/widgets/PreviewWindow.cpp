/*
 * Shows the focused mailing's preview PDF on one tab and, on the other, the part of page 1 seen
 * through the envelope. A refresh takes the focused id from the state shared with the workers and
 * asks the runner for a preview; the runner's signal later brings the file to showPreview, which
 * sets the envelope picture and window offsets and loads the viewer. The envelope view is rendered
 * separately from the runner's last file, and its placement needs that picture and those offsets
 * first. Toggling and closing both hide through hidePreview, which stores the geometry and signals
 * the change.
 */
#include "client/composition/widgets/PreviewWindow.h"

#include "client/base/Log.h"
#include "client/composition/PreviewRunner.h"
#include "client/pdf/PdfObject.h"
#include "client/recognition/AddressAreaPicture.h"
#include "client/store/MailingTypes.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/WindowPlacement.h"
#include "common/ProfileFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

namespace {

// The envelope pictures stand for an envelope 229 mm wide; the envelope
// window view shows 106 × 54 mm of page 1.
constexpr double envelopeWidthMm = 229;
constexpr double windowViewWidthMm = 106;
constexpr double windowViewHeightMm = 54;
// Pixels left free on each side of the envelope picture; placeEnvelopeView subtracts them from the
// width and adds them to both positions.
constexpr int envelopeMargin = 20;
constexpr int wheelStep = 40;

// A c4 value other than 1 counts as DL and a region other than abroad as domestic, so a default
// EnvelopeKind still gets a picture. For example, c4 1 with region abroad gives c4int.png.
QString envelopePicture(const EnvelopeKind& envelope) {
    const bool abroad = envelope.region == region::abroad;
    if (envelope.c4 == 1) return abroad ? "c4int.png" : "c4de.png";
    return abroad ? "dinint.png" : "dinde.png";
}

}  // namespace

QPixmap envelopePixmap(const QString& mediaFolder, const QString& name, qreal scale) {
    if (scale > 1) {
        QPixmap twin(mediaFolder + QString(name).replace(QStringLiteral(".png"), QStringLiteral("@2x.png")));
        if (!twin.isNull()) {
            // The ratio is 2 whatever the screen's scale is, because it describes the file: a twin
            // 1832 pixels wide then reports 916, the width of the plain picture, and
            // placeEnvelopeView computes the same layout for both.
            twin.setDevicePixelRatio(2);
            return twin;
        }
    }
    return QPixmap(mediaFolder + name);
}

// With the main window at (100, 50) sized 1400 × 900, registerLeft 200 and stationeryColumnLeft
// 300, the result starts at (612, 62) and is 876 × 876, which leaves 12 pixels free on the right
// and at the bottom too.
QRect defaultPreviewPlace(const QRect& mainWindow, int registerLeft, int stationeryColumnLeft) {
    return QRect(mainWindow.left() + registerLeft + stationeryColumnLeft + 12, mainWindow.top() + 12,
                 mainWindow.width() - registerLeft - stationeryColumnLeft - 24, mainWindow.height() - 24);
}

// The runner is kept by reference and must outlive the window. Inside the body the names
// mediaFolder, settingsFile and envelopeOf mean the parameters, which are already moved from, not
// the members.
PreviewWindow::PreviewWindow(PreviewRunner& runner, QString mediaFolder, QString settingsFile,
                             std::function<EnvelopeKind(qint32)> envelopeOf)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      runner(runner),
      mediaFolder(std::move(mediaFolder)),
      settingsFile(std::move(settingsFile)),
      envelopeOf(std::move(envelopeOf)) {
    setObjectName("PreviewForm");
    setWindowTitle("Vorschau");
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
    // run before the child widgets below exist.
    resize(1000, 626);
    setMinimumSize(200, 240);

    auto* column = new QVBoxLayout(this);
    showRecipientAreaCheckBox = new QCheckBox("~client_label_preview_area", this);
    showRecipientAreaCheckBox->setObjectName("ShowRecipientAreaCheckBox");
    showRecipientAreaCheckBox->setChecked(true);
    column->addWidget(showRecipientAreaCheckBox);

    previewTabControl = new QTabWidget(this);
    previewTabControl->setObjectName("PreviewTabControl");
    document = new QPdfDocument(this);
    previewWebBrowser = new QPdfView(previewTabControl);
    previewWebBrowser->setObjectName("PreviewWebBrowser");
    previewWebBrowser->setDocument(document);
    previewWebBrowser->setPageMode(QPdfView::PageMode::MultiPage);
    previewWebBrowser->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    previewTabControl->addTab(previewWebBrowser, "~client_register_preview_interior");

    previewScrollBox = new QScrollArea(previewTabControl);
    previewScrollBox->setObjectName("PreviewScrollBox2");
    previewScrollBox->verticalScrollBar()->setObjectName("PreviewScrollBar");
    auto* envelopeArea = new QWidget(previewScrollBox);
    envelopeImage = new QLabel(envelopeArea);
    envelopeImage->setObjectName("EnvelopeImage");
    envelopeImage->setScaledContents(true);
    recipientWindowContentImage = new QLabel(envelopeArea);
    recipientWindowContentImage->setObjectName("RecipientWindowContentImage");
    recipientWindowContentImage->setScaledContents(true);
    // The envelope lies over the letter: its window is transparent, so only
    // the part of the letter behind the window shows.
    envelopeImage->raise();
    previewScrollBox->setWidget(envelopeArea);
    // Wheel and enter events of a scroll area arrive at its viewport, so the filter sits there and
    // not on the area itself.
    previewScrollBox->viewport()->installEventFilter(this);
    previewTabControl->addTab(previewScrollBox, "~client_register_preview_exterior");
    column->addWidget(previewTabControl, 1);

    // The loading panel and the information label are in no layout: they lie over the other
    // widgets, so refresh and resizeEvent have to set their geometry by hand.
    previewLoadingPanel = new QWidget(this);
    previewLoadingPanel->setObjectName("PreviewLoadingPanel");
    auto* loadingColumn = new QVBoxLayout(previewLoadingPanel);
    auto* loadingImage = new QProgressBar(previewLoadingPanel);
    loadingImage->setObjectName("PreviewLoadingImage");
    // An empty range makes the bar a busy indicator without a percentage.
    loadingImage->setRange(0, 0);
    loadingColumn->addWidget(loadingImage, 0, Qt::AlignCenter);
    previewLoadingPanel->hide();

    previewInfoLabel = new QLabel("~client_text_preview", this);
    previewInfoLabel->setObjectName("PreviewInfoLabel");
    previewInfoLabel->setWordWrap(true);
    previewInfoLabel->setAlignment(Qt::AlignCenter);
    previewInfoLabel->setAutoFillBackground(true);
    previewInfoLabel->hide();

    previewButton = new QPushButton(this);
    previewButton->setObjectName("PreviewButton");
    previewButton->hide();
    generateOuterPreviewButton = new QPushButton(this);
    generateOuterPreviewButton->setObjectName("GenerateOuterPreviewButton");
    generateOuterPreviewButton->hide();

    translateWindow(this);

    // Connected last on purpose: checking the box and adding the first tab already emit signals,
    // which would otherwise start a refresh or a rendering during construction.
    connect(previewButton, &QPushButton::clicked, this, &PreviewWindow::refresh);
    connect(generateOuterPreviewButton, &QPushButton::clicked, this, &PreviewWindow::renderEnvelopeView);
    connect(previewTabControl, &QTabWidget::currentChanged, this, &PreviewWindow::tabChosen);
    connect(showRecipientAreaCheckBox, &QCheckBox::toggled, this, &PreviewWindow::recipientAreaToggled);
    connect(&runner, &PreviewRunner::previewReady, this, &PreviewWindow::showPreview);
    // The toggled signal of the initial check was not connected yet, so the shared flag is brought
    // in line with the box here.
    runner.shared().showRecipientArea = true;
}

void PreviewWindow::toggle(const QRect& defaults) {
    if (isVisible()) {
        hidePreview();
        return;
    }
    const StoredPosition stored = readStoredPosition(settingsFile, "preview");
    const QScreen* screen = QApplication::primaryScreen();
    const QRect placed =
        placeWindow(stored, defaults, screen->availableGeometry(), screen->virtualGeometry(), screen->size());
    setGeometry(pulledOntoWorkArea(placed, screen->availableGeometry()));
    // Shown before the refresh, since the layout gives the tab control its real geometry on
    // showing and the loading panel copies that geometry.
    show();
    emit visibilityToggled(true);
    previewButton->click();
}

void PreviewWindow::hidePreview() {
    // A window that is already hidden neither stores its position nor signals a second time.
    if (!isVisible()) return;
    hide();
    storePosition();
    emit visibilityToggled(false);
}

// A write error is logged and goes no further, so hiding the window still completes; values after
// the failed one are not written.
void PreviewWindow::storePosition() {
    try {
        profile::writeInt(settingsFile, "position", "previewwidth", width());
        profile::writeInt(settingsFile, "position", "previewheight", height());
        profile::writeInt(settingsFile, "position", "previewleft", geometry().left());
        profile::writeInt(settingsFile, "position", "previewtop", geometry().top());
    } catch (const profile::WriteError& error) {
        Log::error(QString::fromUtf8(error.what()));
    }
}

void PreviewWindow::refresh() {
    // Read once into a local, because the shared id is atomic and may change: the id tested
    // against -1 is then the one requested.
    const qint32 focused = runner.shared().focusedMailingId;
    if (focused == -1) {
        previewInfoLabel->setGeometry(rect());
        previewInfoLabel->raise();
        previewInfoLabel->show();
        return;
    }
    previewInfoLabel->hide();
    // Covers the tabs alone, so the check box above them stays usable while a preview is being
    // composed.
    previewLoadingPanel->setGeometry(previewTabControl->geometry());
    previewLoadingPanel->raise();
    previewLoadingPanel->show();
    runner.request(focused);
}

// Runs on the main thread while the worker waits for it, still holding the preview lock; slow work
// here therefore delays the next preview as well.
void PreviewWindow::showPreview(qint32 mailingId, const QString& path) {
    Log::debug(QStringLiteral("Die Vorschau für Sendung %1 ist fertig und wird nun angezeigt").arg(mailingId));
    const EnvelopeKind envelope = envelopeOf ? envelopeOf(mailingId) : EnvelopeKind{};
    Log::debug(QStringLiteral("Lade Grafiken"));
    // Millimetres from the envelope's top-left corner to the corner of the view behind it; they
    // must match the picture chosen below.
    envelopeWindowTop = envelope.c4 == 1 ? 57.5 : 49.7;
    envelopeWindowLeft = envelope.c4 == 1 ? 4.85 : 5.9;
    envelopeImage->setPixmap(envelopePixmap(mediaFolder, envelopePicture(envelope), devicePixelRatioF()));
    Log::debug(QStringLiteral("Navigiere Browserengine nach \"%1\"").arg(path));
    document->load(path);
    previewLoadingPanel->hide();
    // With the first tab open nothing is rendered here; tabChosen does it on the change to the
    // envelope tab.
    if (previewTabControl->currentIndex() == 1) renderEnvelopeView();
}

// Opens the last preview in a PDF object of its own, apart from the viewer's document. If it
// cannot be loaded, the picture shown before stays.
void PreviewWindow::renderEnvelopeView() {
    PdfObject pdf;
    if (pdf.loadFromFile(runner.lastPreviewFile())) {
        placeEnvelopeView();
        pdf.selectPage(1);
        // Rendered for the screen's pixels: sharp at any scale.
        const qreal scale = devicePixelRatioF();
        // At a screen scale of 1.5 this renders at 144 dots per inch, and the ratio set below
        // brings the picture back to its logical size.
        QPixmap windowView =
            QPixmap::fromImage(RenderAddressArea(pdf, 96 * scale, addressAreaKind::windowWithSurroundings));
        windowView.setDevicePixelRatio(scale);
        recipientWindowContentImage->setPixmap(windowView);
    }
    previewLoadingPanel->hide();
}

void PreviewWindow::placeEnvelopeView() {
    const QPixmap picture = envelopeImage->pixmap();
    // No envelope picture is set before the first preview, yet resizeEvent already calls this
    // method.
    if (picture.isNull()) return;
    const QSize pictureSize = picture.deviceIndependentSize().toSize();
    const int available = previewScrollBox->viewport()->width() - 2 * envelopeMargin;
    // The envelope shrinks to fit the viewport but never grows beyond its picture; the lower bound
    // of 1 keeps the width positive in a very narrow window.
    const int width = std::max(1, std::min(available, pictureSize.width()));
    envelopeImage->setGeometry(envelopeMargin, envelopeMargin, width,
                               int(std::lround(double(width) * pictureSize.height() / pictureSize.width())));
    // Pixels per millimetre. A DL envelope drawn 916 wide gives 4, so the view is 424 × 216 and
    // starts at x = 24 + 20 = 44 and y = 199 + 20 = 219.
    const double scale = width / envelopeWidthMm;
    const int viewWidth = int(std::lround(width * windowViewWidthMm / envelopeWidthMm));
    const int viewHeight = int(std::lround(viewWidth * windowViewHeightMm / windowViewWidthMm));
    recipientWindowContentImage->setGeometry(int(std::lround(scale * envelopeWindowLeft)) + envelopeMargin,
                                             int(std::lround(scale * envelopeWindowTop)) + envelopeMargin, viewWidth,
                                             viewHeight);
    // The scroll area does not resize its widget itself, so the scroll range depends on this size.
    previewScrollBox->widget()->resize(width + 2 * envelopeMargin, envelopeImage->height() + 2 * envelopeMargin);
}

void PreviewWindow::tabChosen(int tab) {
    // Index 1 is the envelope tab by the order of the addTab calls; showPreview and
    // recipientAreaToggled rely on the same number.
    if (tab == 1) {
        previewScrollBox->verticalScrollBar()->show();
        renderEnvelopeView();
    }
}

void PreviewWindow::recipientAreaToggled() {
    // Set before the click, so that the worker started by it finds the new choice.
    runner.shared().showRecipientArea = showRecipientAreaCheckBox->isChecked();
    previewButton->click();
    if (previewTabControl->currentIndex() == 1) {
        renderEnvelopeView();
        previewScrollBox->setFocus();
    }
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    // The system command closes the window as the toggle does.
    event->ignore();
    hidePreview();
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (previewInfoLabel->isVisible()) previewInfoLabel->setGeometry(rect());
    if (previewLoadingPanel->isVisible()) previewLoadingPanel->setGeometry(previewTabControl->geometry());
    placeEnvelopeView();
}

void PreviewWindow::mousePressEvent(QMouseEvent* event) {
    // The free area of the window drags it.
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == previewScrollBox->viewport()) {
        if (event->type() == QEvent::Enter) previewScrollBox->setFocus();
        if (event->type() == QEvent::Wheel) {
            QScrollBar* bar = previewScrollBox->verticalScrollBar();
            const int turn = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // Each wheel event moves by the fixed step, whatever the size of its turn; the scroll
            // bar keeps the value within its range.
            bar->setValue(bar->value() + (turn < 0 ? wheelStep : -wheelStep));
            // Consumes the event, otherwise the scroll area would scroll a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
