/*
 * Collects letters that failed in a window that stays on top, one table row each, and adds a
 * detail block for errors that carry an address picture. addEntry is the way in: it fills the
 * table, opens the detail area with the first picture and shows the window. placeControls lays
 * everything out from the window size and scrollBoxTop, while nextBlockTop tracks where the next
 * block goes. clearList undoes all of this and hides the window, ready for the next error.
 */
#include "client/intake/widgets/ProcessErrorForm.h"

#include "client/base/Localisation.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/UserNotice.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

constexpr int margin = 8;
constexpr int buttonTop = 220;
constexpr int buttonHeight = 28;
// The detail area adds this much to the window's height; the band at its top
// holds errorLabel above the scroll box.
constexpr int detailAreaHeight = 224;
constexpr int errorLabelBand = 34;
// The scroll box reaches down to this distance from the window's bottom; while
// the detail area is closed it starts there too, so closing always returns the
// window to its first height.
constexpr int scrollBoxBottomGap = 6;
constexpr int closedHeight = 261;

// Detail blocks: gaps around the pictures and between blocks.
constexpr int blockGap = 6;
constexpr int headingGap = 2;
constexpr int blockDistance = 20;

// Numbers start at 1: the prefix client_text_area_info_ with count 6 joins the texts of
// client_text_area_info_1 to client_text_area_info_6, one per line.
QString joinedTexts(const QString& keyPrefix, int count) {
    QStringList lines;
    for (int number = 1; number <= count; ++number) lines << Localisation::text(keyPrefix + QString::number(number));
    return lines.join(u'\n');
}

// The label is sized to its text before it is returned, because appendDetailBlock places the
// picture by the heading's height. The block owns the label.
QLabel* addHeading(const QString& key, QWidget* block, int left, int top) {
    auto* heading = new QLabel(Localisation::text(key), block);
    heading->adjustSize();
    heading->move(left, top);
    return heading;
}

}  // namespace

// Without a parent the window is not deleted along with another one; its lifetime is up to its
// creator.
ProcessErrorForm::ProcessErrorForm(CountryListDownload countryListDownload)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      countryLists(std::move(countryListDownload)),
      scrollBoxTop(closedHeight - scrollBoxBottomGap) {
    setWindowTitle("~client_error_process");

    noImportLabel = new QLabel("~client_error_noimport", this);
    noImportLabel->setObjectName("Label1");

    processErrorListView = new QTreeWidget(this);
    processErrorListView->setObjectName("ProcessErrorListView");
    // The column headers are looked up at once instead of being left to translateWindow, so the
    // language table must be loaded before the window is built.
    processErrorListView->setHeaderLabels({Localisation::text("client_header_type"),
                                           Localisation::text("client_header_name"),
                                           Localisation::text("client_header_cause")});
    processErrorListView->setColumnWidth(0, 100);
    processErrorListView->setColumnWidth(1, 300);
    processErrorListView->header()->setStretchLastSection(true);
    processErrorListView->setRootIsDecorated(false);
    processErrorListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    processErrorListView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    deleteInfoLabel = new QLabel("~client_info_delete_multiple_letters", this);
    deleteInfoLabel->setObjectName("Label2");
    deleteInfoLabel->setWordWrap(true);

    clearListButton = new QPushButton("~client_button_clear_list", this);
    clearListButton->setObjectName("bsSkinButton1");
    whereAddressButton = new QPushButton("~client_button_address_area", this);
    whereAddressButton->setObjectName("WhereAdressButton");
    addressValidButton = new QPushButton("~client_button_address_valid", this);
    addressValidButton->setObjectName("AdressValidButton");
    downloadValidCountriesButton = new QPushButton("~client_menue_valid_countries", this);
    downloadValidCountriesButton->setObjectName("DownloadValidCountriesButton");
    auto* countriesMenu = new QMenu(downloadValidCountriesButton);
    countriesMenu->addAction(QStringLiteral("Als PDF-Datei öffnen"), this,
                             [this] { tellIfFailed(countryLists.openPdf()); });
    countriesMenu->addAction("~client_menue_excel_open", this, [this] { tellIfFailed(countryLists.openExcel()); });
    countriesMenu->addAction("~client_menue_excel_save_open", this, &ProcessErrorForm::saveExcelList);
    downloadValidCountriesButton->setMenu(countriesMenu);
    showExtraButtons(false);

    errorLabel = new QLabel("~client_text_noread_details", this);
    errorLabel->setObjectName("ErrorLabel");
    errorScrollBox = new QScrollArea(this);
    errorScrollBox->setObjectName("ErrorScrollBox");
    // The scroll area takes ownership of this bar. The pointer is kept so that eventFilter can
    // move it directly.
    errorImageScrollBar = new QScrollBar(Qt::Vertical);
    errorImageScrollBar->setObjectName("ErrorImageScrollBar");
    errorScrollBox->setVerticalScrollBar(errorImageScrollBar);
    errorScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    detailBlocks = new QWidget;
    // The area takes ownership of the container and, not being set to resize its widget, leaves it
    // at the size appendDetailBlock gives it.
    errorScrollBox->setWidget(detailBlocks);
    // Two filters are needed: the area itself is watched for the mouse entering, its viewport for
    // the wheel.
    errorScrollBox->installEventFilter(this);
    errorScrollBox->viewport()->installEventFilter(this);
    errorLabel->hide();
    errorScrollBox->hide();

    connect(clearListButton, &QPushButton::clicked, this, &ProcessErrorForm::clearList);
    connect(whereAddressButton, &QPushButton::clicked, this,
            [] { showUserNotice(joinedTexts("client_text_area_info_", 6)); });
    connect(addressValidButton, &QPushButton::clicked, this,
            [] { showUserNotice(joinedTexts("client_text_valid_address_", 4)); });

    translateWindow(this);
    // The size is set before centring, which uses rect(). As the window is still hidden, its
    // resize event is put off, so placeControls is called directly.
    resize(992, closedHeight);
    move(screen()->availableGeometry().center() - rect().center());
    placeControls();
}

void ProcessErrorForm::addEntry(const ProcessingError& error) {
    // An error without a job label adds no row and does not bring up the window.
    if (error.jobLabel.isEmpty()) return;
    processErrorListView->addTopLevelItem(
        new QTreeWidgetItem(QStringList{error.jobLabel, error.jobDisplayName, error.message}));
    // Only errors with a picture bring the address help and a detail block; others leave the
    // detail area as it is.
    if (!error.addressPicture.isNull()) {
        showExtraButtons(true);
        appendDetailBlock(error);
        openDetailArea();
    }
    // Above the wizard, which also stays on top and is still open while letters fail.
    show();
    raise();
}

void ProcessErrorForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

// The scroll box takes the keyboard focus when the mouse enters it, and the
// wheel moves its bar by the wheel's own amount.
bool ProcessErrorForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == errorScrollBox && event->type() == QEvent::Enter) {
        errorScrollBox->setFocus();
    } else if (watched == errorScrollBox->viewport() && event->type() == QEvent::Wheel) {
        // A usual wheel notch reports 120, so the bar moves by 120; turning up is positive and
        // lowers the value. setValue keeps it within the bar's range.
        errorImageScrollBar->setValue(errorImageScrollBar->value() -
                                      static_cast<QWheelEvent*>(event)->angleDelta().y());
        // Consumed here, or the scroll area would scroll a second time for the same event.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The controls follow the window's width; the scroll box also its height.
void ProcessErrorForm::placeControls() {
    // At the first width of 992 this is 976. The three help buttons then end at x 684, and the
    // clear button, tied to the right edge, starts at 824.
    const int innerWidth = width() - 2 * margin;
    noImportLabel->setGeometry(margin, margin, innerWidth, 16);
    processErrorListView->setGeometry(margin, 28, innerWidth, 150);
    deleteInfoLabel->setGeometry(margin, 184, innerWidth, 32);
    whereAddressButton->setGeometry(margin, buttonTop, 220, buttonHeight);
    addressValidButton->setGeometry(margin + 228, buttonTop, 220, buttonHeight);
    downloadValidCountriesButton->setGeometry(margin + 456, buttonTop, 220, buttonHeight);
    clearListButton->setGeometry(width() - margin - 160, buttonTop, 160, buttonHeight);
    errorLabel->setGeometry(margin, closedHeight, innerWidth, 20);
    // Closed at the first height: 261 - 255 - 6 = 0, so the box has no height. Opened: the top is
    // 289 and the height 485, which leaves 190.
    errorScrollBox->setGeometry(margin, scrollBoxTop, innerWidth,
                                qMax(0, height() - scrollBoxTop - scrollBoxBottomGap));
}

// One block per picture at the running offset: the headings in one row, below
// them the picture at its natural size, beside it the text read there in a box
// of the same size, and beside that why the address was refused.
void ProcessErrorForm::appendDetailBlock(const ProcessingError& error) {
    // The three columns are each one picture wide. With a picture of 300 x 120 they start at 6,
    // 312 and 618; with a heading 15 high the pictures start at 23 and end at 143, so the
    // following block begins 163 below this one.
    const QSize pictureSize = error.addressPicture.size();
    auto* block = new QWidget(detailBlocks);

    const QLabel* areaHeading = addHeading("client_header_readout_area", block, blockGap, blockGap);
    const int pictureTop = areaHeading->y() + areaHeading->height() + headingGap;
    auto* picture = new QLabel(block);
    picture->setObjectName("ReadoutPicture");
    picture->setPixmap(QPixmap::fromImage(error.addressPicture));
    picture->setGeometry(QRect(QPoint(blockGap, pictureTop), pictureSize));

    const int textLeft = blockGap + pictureSize.width() + blockGap;
    addHeading("client_header_readout_text", block, textLeft, blockGap);
    auto* recipientText = new QPlainTextEdit(error.recipientText, block);
    recipientText->setObjectName("ReadoutText");
    recipientText->setFrameShape(QFrame::NoFrame);
    recipientText->setReadOnly(true);
    recipientText->setGeometry(QRect(QPoint(textLeft, pictureTop), pictureSize));

    const int refusalLeft = textLeft + pictureSize.width() + blockGap;
    addHeading("client_header_readout_refusal", block, refusalLeft, blockGap);
    auto* refusal = new QLabel(Localisation::text("client_error_readout_zip"), block);
    refusal->setWordWrap(true);
    // The width is fixed first so that adjustSize can work out the height of the wrapped text.
    refusal->setFixedWidth(pictureSize.width());
    refusal->adjustSize();
    refusal->move(refusalLeft, pictureTop);

    const int pictureBottom = pictureTop + pictureSize.height();
    block->setGeometry(0, nextBlockTop, block->childrenRect().right() + 1 + blockGap, pictureBottom);
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    block->show();
    // The container ends at this offset, so it includes the gap below the last block. qMax keeps
    // it from getting narrower when a smaller block follows.
    nextBlockTop += pictureBottom + blockDistance;
    detailBlocks->resize(qMax(detailBlocks->width(), block->width()), nextBlockTop);
}

void ProcessErrorForm::showExtraButtons(bool visible) {
    for (QPushButton* button : {whereAddressButton, addressValidButton, downloadValidCountriesButton})
        button->setVisible(visible);
}

// The guard matters because every entry with a picture calls this; without it the window would
// grow by 224 each time.
void ProcessErrorForm::openDetailArea() {
    if (detailAreaOpen) return;
    detailAreaOpen = true;
    errorLabel->show();
    errorScrollBox->show();
    scrollBoxTop += errorLabelBand;
    resize(width(), height() + detailAreaHeight);
    // addEntry opens the area before show(), when the resize event may still be waiting, so the
    // layout is done here as well.
    placeControls();
}

// Placing must come before resizing: with the top back at 255, a window 485 high gives the box
// 224, and 485 - 224 is the closed height of 261. A window the user stretched to 600 gives 339 and
// also ends at 261.
void ProcessErrorForm::closeDetailArea() {
    if (!detailAreaOpen) return;
    detailAreaOpen = false;
    errorLabel->hide();
    errorScrollBox->hide();
    scrollBoxTop -= errorLabelBand;
    placeControls();
    resize(width(), height() - errorScrollBox->height());
}

// Only the direct children of detailBlocks are deleted, since each block deletes its own labels
// and text box; a recursive search would list those as well and delete them twice.
void ProcessErrorForm::clearList() {
    showExtraButtons(false);
    closeDetailArea();
    // Blocks are never shown again once cleared, so they go rather than stay hidden.
    qDeleteAll(detailBlocks->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    processErrorListView->clear();
    // Must go back to zero together with the blocks, or the next picture would start below an
    // empty stretch.
    nextBlockTop = 0;
    detailBlocks->resize(0, 0);
    hide();
}

void ProcessErrorForm::saveExcelList() {
    const QString path = QFileDialog::getSaveFileName(this, Localisation::text("client_menue_excel_save"),
                                                      CountryListDownload::excelFileName());
    // An empty path means the dialog was cancelled, which is not a failure and brings no notice.
    if (!path.isEmpty()) tellIfFailed(countryLists.saveExcelAndOpen(path));
}

// Shared by the three menu actions: success stays silent, and each failure shows the same notice.
void ProcessErrorForm::tellIfFailed(bool downloaded) {
    if (!downloaded) showUserNotice(Localisation::text("client_error_download_countries"));
}
