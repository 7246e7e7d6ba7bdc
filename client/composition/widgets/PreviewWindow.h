#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class PreviewRunner;
class QCheckBox;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QScrollArea;
class QTabWidget;

// The envelope of a mailing as the register knows it: C4 (1) or DL, and its
// region (Mailings.Region).
struct EnvelopeKind {
    int c4 = 0;
    int region = 0;
};

// The preview window: the focused mailing's preview version on the first tab,
// the envelope with what shows through its window on the second. It stays on
// top of other windows and keeps its size and place in [position] of the user
// settings file while it is closed.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    // mediaFolder holds the envelope pictures; envelopeOf tells the envelope of
    // a register row by mailing id.
    PreviewWindow(PreviewRunner& runner, QString mediaFolder, QString settingsFile,
                  std::function<EnvelopeKind(qint32)> envelopeOf);

    // Open or close: closing stores the size and place; opening places the
    // window at the stored place, else at the defaults, kept on the desktop, and
    // refreshes it.
    void toggle(const QRect& defaults);
    // Hides the window as the toggle does (after an upload, a page switch or a
    // combination of the previewed letter).
    void hidePreview();
    // Shows the focused mailing again: the information text when none is focused.
    void refresh();
    // Renders the part of page 1 that shows through the envelope window.
    void renderEnvelopeView();

    // Millimetres of the envelope window on the envelope picture.
    double windowTop() const { return envelopeWindowTop; }
    double windowLeft() const { return envelopeWindowLeft; }

signals:
    // The window was shown or hidden through the toggle or its system command.
    void visibilityToggled(bool visible);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPreview(qint32 mailingId, const QString& path);
    void tabChosen(int tab);
    void recipientAreaToggled();
    void placeEnvelopeView();
    void storePosition();

    PreviewRunner& runner;
    const QString mediaFolder;
    const QString settingsFile;
    const std::function<EnvelopeKind(qint32)> envelopeOf;

    QCheckBox* showRecipientAreaCheckBox;
    QTabWidget* previewTabControl;
    QPdfDocument* document;
    QPdfView* previewWebBrowser;
    QWidget* previewLoadingPanel;
    QScrollArea* previewScrollBox;
    QLabel* envelopeImage;
    QLabel* recipientWindowContentImage;
    QLabel* previewInfoLabel;
    QPushButton* previewButton;
    QPushButton* generateOuterPreviewButton;

    double envelopeWindowTop = 49.7;
    double envelopeWindowLeft = 5.9;
};

// Where the preview window opens when no place is stored: over the register
// from its stationery column (at stationeryColumnLeft within the register) to
// the right, 12 pixels inside the main window.
QRect defaultPreviewPlace(const QRect& mainWindow, int registerLeft, int stationeryColumnLeft);

// The envelope picture `name` of the media folder for a screen of device
// pixel ratio `scale`: its "@2x" twin when the screen has the pixels for it
// and the twin is there, marked to show at the size of the plain picture.
QPixmap envelopePixmap(const QString& mediaFolder, const QString& name, qreal scale);
