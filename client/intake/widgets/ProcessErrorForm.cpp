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
// holds ErrorLabel above the scroll box.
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

QString joinedTexts(const QString& keyPrefix, int count) {
    QStringList lines;
    for (int number = 1; number <= count; ++number) lines << Localisation::text(keyPrefix + QString::number(number));
    return lines.join(u'\n');
}

QLabel* addHeading(const QString& key, QWidget* block, int left, int top) {
    auto* heading = new QLabel(Localisation::text(key), block);
    heading->adjustSize();
    heading->move(left, top);
    return heading;
}

}  // namespace

TProcessErrorForm::TProcessErrorForm(CountryListDownload countryListDownload)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      countryLists(std::move(countryListDownload)),
      scrollBoxTop(closedHeight - scrollBoxBottomGap) {
    setWindowTitle("~client_error_process");

    Label1 = new QLabel("~client_error_noimport", this);
    Label1->setObjectName("Label1");

    ProcessErrorListView = new QTreeWidget(this);
    ProcessErrorListView->setObjectName("ProcessErrorListView");
    ProcessErrorListView->setHeaderLabels({Localisation::text("client_header_type"),
                                           Localisation::text("client_header_name"),
                                           Localisation::text("client_header_cause")});
    ProcessErrorListView->setColumnWidth(0, 100);
    ProcessErrorListView->setColumnWidth(1, 300);
    ProcessErrorListView->header()->setStretchLastSection(true);
    ProcessErrorListView->setRootIsDecorated(false);
    ProcessErrorListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ProcessErrorListView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Label2 = new QLabel("~client_info_delete_multiple_letters", this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);

    bsSkinButton1 = new QPushButton("~client_button_clear_list", this);
    bsSkinButton1->setObjectName("bsSkinButton1");
    WhereAdressButton = new QPushButton("~client_button_address_area", this);
    WhereAdressButton->setObjectName("WhereAdressButton");
    AdressValidButton = new QPushButton("~client_button_address_valid", this);
    AdressValidButton->setObjectName("AdressValidButton");
    DownloadValidCountriesButton = new QPushButton("~client_menue_valid_countries", this);
    DownloadValidCountriesButton->setObjectName("DownloadValidCountriesButton");
    auto* countriesMenu = new QMenu(DownloadValidCountriesButton);
    countriesMenu->addAction(QStringLiteral("Als PDF-Datei öffnen"), this,
                             [this] { tellIfFailed(countryLists.openPdf()); });
    countriesMenu->addAction("~client_menue_excel_open", this, [this] { tellIfFailed(countryLists.openExcel()); });
    countriesMenu->addAction("~client_menue_excel_save_open", this, &TProcessErrorForm::saveExcelList);
    DownloadValidCountriesButton->setMenu(countriesMenu);
    showExtraButtons(false);

    ErrorLabel = new QLabel("~client_text_noread_details", this);
    ErrorLabel->setObjectName("ErrorLabel");
    ErrorScrollBox = new QScrollArea(this);
    ErrorScrollBox->setObjectName("ErrorScrollBox");
    ErrorImageScrollBar = new QScrollBar(Qt::Vertical);
    ErrorImageScrollBar->setObjectName("ErrorImageScrollBar");
    ErrorScrollBox->setVerticalScrollBar(ErrorImageScrollBar);
    ErrorScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    detailBlocks = new QWidget;
    ErrorScrollBox->setWidget(detailBlocks);
    ErrorScrollBox->installEventFilter(this);
    ErrorScrollBox->viewport()->installEventFilter(this);
    ErrorLabel->hide();
    ErrorScrollBox->hide();

    connect(bsSkinButton1, &QPushButton::clicked, this, &TProcessErrorForm::clearList);
    connect(WhereAdressButton, &QPushButton::clicked, this,
            [] { showUserNotice(joinedTexts("client_text_area_info_", 6)); });
    connect(AdressValidButton, &QPushButton::clicked, this,
            [] { showUserNotice(joinedTexts("client_text_valid_address_", 4)); });

    translateWindow(this);
    resize(992, closedHeight);
    move(screen()->availableGeometry().center() - rect().center());
    placeControls();
}

void TProcessErrorForm::addEntry(const TProcessingError& error) {
    if (error.jobLabel.isEmpty()) return;
    ProcessErrorListView->addTopLevelItem(
        new QTreeWidgetItem(QStringList{error.jobLabel, error.jobDisplayName, error.message}));
    if (!error.addressPicture.isNull()) {
        showExtraButtons(true);
        appendDetailBlock(error);
        openDetailArea();
    }
    show();
}

void TProcessErrorForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

// The scroll box takes the keyboard focus when the mouse enters it, and the
// wheel moves its bar by the wheel's own amount.
bool TProcessErrorForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ErrorScrollBox && event->type() == QEvent::Enter) {
        ErrorScrollBox->setFocus();
    } else if (watched == ErrorScrollBox->viewport() && event->type() == QEvent::Wheel) {
        ErrorImageScrollBar->setValue(ErrorImageScrollBar->value() -
                                      static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The controls follow the window's width; the scroll box also its height.
void TProcessErrorForm::placeControls() {
    const int innerWidth = width() - 2 * margin;
    Label1->setGeometry(margin, margin, innerWidth, 16);
    ProcessErrorListView->setGeometry(margin, 28, innerWidth, 150);
    Label2->setGeometry(margin, 184, innerWidth, 32);
    WhereAdressButton->setGeometry(margin, buttonTop, 220, buttonHeight);
    AdressValidButton->setGeometry(margin + 228, buttonTop, 220, buttonHeight);
    DownloadValidCountriesButton->setGeometry(margin + 456, buttonTop, 220, buttonHeight);
    bsSkinButton1->setGeometry(width() - margin - 160, buttonTop, 160, buttonHeight);
    ErrorLabel->setGeometry(margin, closedHeight, innerWidth, 20);
    ErrorScrollBox->setGeometry(margin, scrollBoxTop, innerWidth,
                                qMax(0, height() - scrollBoxTop - scrollBoxBottomGap));
}

// One block per picture at the running offset: the headings in one row, below
// them the picture at its natural size, beside it the text read there in a box
// of the same size, and beside that why the address was refused.
void TProcessErrorForm::appendDetailBlock(const TProcessingError& error) {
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
    refusal->setFixedWidth(pictureSize.width());
    refusal->adjustSize();
    refusal->move(refusalLeft, pictureTop);

    const int pictureBottom = pictureTop + pictureSize.height();
    block->setGeometry(0, nextBlockTop, block->childrenRect().right() + 1 + blockGap, pictureBottom);
    block->show();
    nextBlockTop += pictureBottom + blockDistance;
    detailBlocks->resize(qMax(detailBlocks->width(), block->width()), nextBlockTop);
}

void TProcessErrorForm::showExtraButtons(bool visible) {
    for (QPushButton* button : {WhereAdressButton, AdressValidButton, DownloadValidCountriesButton})
        button->setVisible(visible);
}

void TProcessErrorForm::openDetailArea() {
    if (detailAreaOpen) return;
    detailAreaOpen = true;
    ErrorLabel->show();
    ErrorScrollBox->show();
    scrollBoxTop += errorLabelBand;
    resize(width(), height() + detailAreaHeight);
    placeControls();
}

void TProcessErrorForm::closeDetailArea() {
    if (!detailAreaOpen) return;
    detailAreaOpen = false;
    ErrorLabel->hide();
    ErrorScrollBox->hide();
    scrollBoxTop -= errorLabelBand;
    placeControls();
    resize(width(), height() - ErrorScrollBox->height());
}

void TProcessErrorForm::clearList() {
    showExtraButtons(false);
    closeDetailArea();
    // Blocks are never shown again once cleared, so they go rather than stay hidden.
    qDeleteAll(detailBlocks->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    ProcessErrorListView->clear();
    nextBlockTop = 0;
    detailBlocks->resize(0, 0);
    hide();
}

void TProcessErrorForm::saveExcelList() {
    const QString path = QFileDialog::getSaveFileName(this, Localisation::text("client_menue_excel_save"),
                                                      CountryListDownload::excelFileName());
    if (!path.isEmpty()) tellIfFailed(countryLists.saveExcelAndOpen(path));
}

void TProcessErrorForm::tellIfFailed(bool downloaded) {
    if (!downloaded) showUserNotice(Localisation::text("client_error_download_countries"));
}
