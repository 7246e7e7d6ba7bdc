/*
 * Takes one claimed print job from the save dialog through conversion to a small result window at
 * the bottom right of the screen. process drives the sequence: it asks for the target, starts the
 * timers that slide the window in and turn the gauge, then waits in the converter, whose event
 * loop keeps those timers ticking. Success hands over to growToResult, which reveals the buttons
 * and may start the countdown. The ways out meet in end, where hasEnded limits the ended signal to
 * one.
 */
#include "printsmith/widgets/PrintsmithWindow.h"

#include "client/ui/UserNotice.h"
#include "platform/FolderWatch.h"
#include "platform/PrivateFolder.h"
#include "printsmith/PdfConversion.h"
#include "printsmith/ProposedName.h"
#include "printsmith/SaveFolder.h"
#include "printsmith/widgets/SaveDialog.h"
#include "printsmith/widgets/Texts.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace {

constexpr int clientWidth = 194;
constexpr int startHeight = 30;
constexpr int resultHeight = 125;
// Pixels per timer tick, shared by the slide-in and the growth to the result height.
constexpr int slideStep = 10;
constexpr int gaugeStep = 4;
constexpr int hiddenBelowScreen = 500;

QTimer* namedTimer(const char* name, int intervalMs, QObject* parent) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(intervalMs);
    return timer;
}

}  // namespace

PrintsmithWindow::PrintsmithWindow(const FolderLayout& layout, const QString& job, const QString& ghostscript,
                                   WindowTiming timing)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      layout(layout),
      job(job),
      ghostscript(ghostscript),
      shutdownWatch(new platform::FolderWatch(this)),
      positionTimer(namedTimer("PositionTimer", timing.stepMs, this)),
      gaugeTimer(namedTimer("GaugeTimer", timing.stepMs, this)),
      afterPdfWasCreatedTimer(namedTimer("AfterPDFWasCreatedTimer", timing.stepMs, this)),
      closeWindowTimer(namedTimer("CloseWindowTimer", timing.countdownTickMs, this)) {
    // An installer renames files in res/ to end all programs of the installation.
    connect(shutdownWatch, &platform::FolderWatch::changed, this, &PrintsmithWindow::shutDown);
    // "res" is appended directly, so programFolder must end with a separator.
    shutdownWatch->setFolder(layout.programFolder + QStringLiteral("res"), false);
    shutdownWatch->setActive(true);

    buildWidgets();
    connect(positionTimer, &QTimer::timeout, this, &PrintsmithWindow::slideIn);
    connect(gaugeTimer, &QTimer::timeout, this, &PrintsmithWindow::turnGauge);
    connect(afterPdfWasCreatedTimer, &QTimer::timeout, this, &PrintsmithWindow::growToResult);
    connect(closeWindowTimer, &QTimer::timeout, this, &PrintsmithWindow::countDown);

    // Out of sight at the right edge until the conversion starts.
    setClientHeight(startHeight);
    const QRect screenArea = screen()->geometry();
    move(leftAtRightEdge(), screenArea.y() + screenArea.height() + hiddenBelowScreen);
}

PrintsmithWindow::~PrintsmithWindow() = default;

void PrintsmithWindow::buildWidgets() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(PrintsmithTexts::caption);

    gauge = new QProgressBar(this);
    gauge->setObjectName(QStringLiteral("Gauge"));
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setTextVisible(false);
    gauge->hide();

    const auto addButton = [this](const char* name, const QString& text, int top) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(12, top, 170, 25);
        // An explicit hide keeps the button hidden when slideIn shows the window; growToResult
        // reveals it.
        button->hide();
        return button;
    };
    openPdfFileButton = addButton("OpenPDFFileButton", PrintsmithTexts::openFileButton, 8);
    openPdfPathButton = addButton("OpenPDFPathButton", PrintsmithTexts::openFolderButton, 38);
    closeButton = addButton("CloseButton", PrintsmithTexts::closeButton, 68);
    openPdfFileButton->setDefault(true);
    connect(openPdfFileButton, &QPushButton::clicked, this, [this] {
        openUrl(createdPdf);
        end();
    });
    connect(openPdfPathButton, &QPushButton::clicked, this, [this] {
        openUrl(QFileInfo(createdPdf).absolutePath());
        end();
    });
    connect(closeButton, &QPushButton::clicked, this, &PrintsmithWindow::end);

    countdownLabel = new QLabel(PrintsmithTexts::countdownStart, this);
    countdownLabel->setObjectName(QStringLiteral("Label3"));
    countdownLabel->setGeometry(12, 98, clientWidth - 12, 20);
    countdownLabel->hide();

    processButton = new QPushButton(PrintsmithTexts::processButton, this);
    processButton->setObjectName(QStringLiteral("ProcessButton"));
    processButton->hide();
    connect(processButton, &QPushButton::clicked, this, &PrintsmithWindow::process);
}

// click() calls process directly, even on a hidden button, so this returns only after the
// conversion is over or the job was given up.
void PrintsmithWindow::start() { processButton->click(); }

void PrintsmithWindow::shutDown() {
    shuttingDown = true;
    end();
}

void PrintsmithWindow::process() {
    // A failure here ends the window but leaves the claimed job file in place.
    if (!platform::createPrivateFolder(layout.appDataFolder)) {
        showUserNotice(PrintsmithTexts::appDataFolderError(layout.appDataFolder));
        end();
        return;
    }
    const QString folder = SaveFolder::read(layout.velmoraIni());
    // folder already ends with a separator. A job named 261214174121001Angebot.tmp is proposed as
    // Angebot.pdf.
    const QString target = askForPdfFile({folder, folder + proposedPdfName(QFileInfo(job).fileName())});
    // Must come before the empty check: a dialog that ends without a file during a shutdown would
    // otherwise count as cancelled, and the job would be deleted.
    if (shuttingDown) return;  // the job stays claimed
    if (target.isEmpty()) {
        deleteJob();
        end();
        return;
    }

    const QRect screenArea = screen()->geometry();
    // The top edge now sits exactly at the bottom of the screen, so the first slide step already
    // brings the window into view.
    move(leftAtRightEdge(), screenArea.y() + screenArea.height());
    positionTimer->start();
    gauge->show();
    gaugeTimer->start();
    // Stored before the conversion, so the chosen folder is remembered even when Ghostscript
    // fails.
    SaveFolder::remember(layout.velmoraIni(), target);
    const bool converted = PdfConversion::convert(ghostscript, job, target) == 0;
    if (!converted && !shuttingDown) showUserNotice(PrintsmithTexts::conversionError);
    // The job is removed after success and failure alike, but not before convert returns, as
    // Ghostscript reads it until then.
    deleteJob();
    // After a shutdown during the conversion the PDF is kept but the result is not shown; end has
    // already run then and returns at once.
    if (!converted || shuttingDown) {
        end();
        return;
    }
    // Set before the timer starts, because the buttons that growToResult reveals open this path.
    createdPdf = target;
    setWindowTitle(PrintsmithTexts::captionDone);
    afterPdfWasCreatedTimer->start();
}

void PrintsmithWindow::deleteJob() { QFile::remove(job); }

void PrintsmithWindow::end() {
    if (hasEnded) return;
    hasEnded = true;
    for (QTimer* timer : {positionTimer, gaugeTimer, afterPdfWasCreatedTimer, closeWindowTimer}) timer->stop();
    hide();
    emit ended();
}

// Moves up one step per tick until the window has passed its resting place, then sets it exactly
// there. With a resting top of 980 and a start at 1080, the eleventh tick reaches 970 and is
// corrected to 980.
void PrintsmithWindow::slideIn() {
    show();
    move(leftAtRightEdge(), y() - slideStep);
    if (y() < restingTop()) {
        positionTimer->stop();
        alignWithWorkAreaBottom();
    }
}

void PrintsmithWindow::turnGauge() {
    const int value = gauge->value() + gaugeStep;
    // The values run 4, 8, … 96 and then 0, so the gauge never looks finished; it shows activity,
    // not progress.
    gauge->setValue(value >= 100 ? 0 : value);
}

void PrintsmithWindow::growToResult() {
    gaugeTimer->stop();
    gauge->hide();
    for (QWidget* shown :
         std::initializer_list<QWidget*>{openPdfFileButton, openPdfPathButton, closeButton, countdownLabel})
        shown->show();
    // Moving up by as much as the height grows keeps the bottom edge in place.
    move(x(), y() - slideStep);
    setClientHeight(height() + slideStep);
    // From 30 the height reaches 130 on the tenth tick, the first value above 125, and is then cut
    // back to 125.
    if (height() <= resultHeight) return;

    setClientHeight(resultHeight);
    afterPdfWasCreatedTimer->stop();
    alignWithWorkAreaBottom();
    openPdfFileButton->setFocus();
    // A mouse already resting on the window counts as having entered it.
    if (underMouse())
        countdownLabel->hide();
    else
        closeWindowTimer->start();
}

void PrintsmithWindow::countDown() {
    // Ends on the tick after 1 was shown, so 0 never appears: from 3, two ticks show 2 and 1 and
    // the third closes the window.
    if (secondsLeft == 1) {
        end();
        return;
    }
    --secondsLeft;
    countdownLabel->setText(PrintsmithTexts::countdown(secondsLeft));
}

// Once the result is out, entering the window cancels the countdown for good, since only the last
// step of growToResult starts it. During the growth the next tick shows the label again, which is
// why that step checks underMouse.
void PrintsmithWindow::enterEvent(QEnterEvent* event) {
    closeWindowTimer->stop();
    countdownLabel->hide();
    QWidget::enterEvent(event);
}

void PrintsmithWindow::mousePressEvent(QMouseEvent* event) {
    // The window has no title bar buttons; dragging its background moves it.
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void PrintsmithWindow::resizeEvent(QResizeEvent* event) {
    gauge->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void PrintsmithWindow::closeEvent(QCloseEvent* event) {
    end();
    event->accept();
}

void PrintsmithWindow::setClientHeight(int height) { setFixedSize(clientWidth, height); }

// Measures the whole frame against the work area, so decorations count and panels stay uncovered.
int PrintsmithWindow::restingTop() const {
    const QRect workArea = screen()->availableGeometry();
    return workArea.y() + workArea.height() - frameGeometry().height();
}

int PrintsmithWindow::leftAtRightEdge() const {
    const QRect screenArea = screen()->geometry();
    return screenArea.x() + screenArea.width() - frameGeometry().width();
}

void PrintsmithWindow::alignWithWorkAreaBottom() { move(leftAtRightEdge(), restingTop()); }

// fromLocalFile takes the path literally, so a "#" or "%" in a title is not read as URL syntax.
void PrintsmithWindow::openUrl(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
