/*
 * Drives the preview window with real mailings and checks what it shows and remembers. The fixture
 * lets the window share a runner, a media folder and a settings file with the test. A test stores
 * a mailing, sets the focused id in the runner's shared state and opens the window; the runner
 * composes in the background and signals when the preview is ready. Results are then read from
 * child widgets found by object name, from the settings file or from the composed PDF.
 */
#include "client/composition/PreviewRunner.h"
#include "client/composition/widgets/PreviewWindow.h"
#include "common/ProfileFile.h"

#include "WidgetTestApplication.h"
#include "composition/ComposerFixture.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <cmath>

namespace {

// Envelope pictures of one colour each, 458 pixels for the 229 mm of an envelope.
const std::pair<const char*, QColor> envelopes[] = {
    {"c4int.png", Qt::red}, {"c4de.png", Qt::green}, {"dinint.png", Qt::blue}, {"dinde.png", Qt::yellow}};

class PreviewWindowTest : public ComposerTest {
protected:
    PreviewRunner runner{dbPath, environment};
    QString settingsFile = folders.path("Velmora.ini");
    // Declared before the window, as are the runner and settings file, because members are built
    // in this order and the window takes them in its constructor. The lambda looks ids up when
    // called, so a test may fill this after the window exists; an unknown id gives a default
    // EnvelopeKind.
    QHash<qint32, EnvelopeKind> kinds;
    PreviewWindow window{runner, environment.mediaFolder, settingsFile, [this](qint32 id) { return kinds.value(id); }};

    PreviewWindowTest() {
        for (const auto& [file, colour] : envelopes) {
            QImage picture(458, 240, QImage::Format_RGB32);
            picture.fill(colour);
            picture.save(mediaPath(file));
        }
    }

    template <typename T>
    T* child(const char* name) {
        // Null when no child has both this name and type T; most callers dereference the result
        // directly.
        return window.findChild<T*>(name);
    }

    // Opens the window for the focused mailing and waits for its preview.
    void openWith(qint32 focused) {
        // Must precede the toggle: opening without a focused mailing shows only the information
        // label and starts no worker.
        runner.shared().focusedMailingId = focused;
        QSignalSpy ready(&runner, &PreviewRunner::previewReady);
        window.toggle(QRect(100, 100, 800, 600));
        // Counts only a signal that arrives while waiting, not one emitted inside toggle(). A
        // failure here ends this helper but not the calling test.
        ASSERT_TRUE(ready.wait(10000));
    }
};

TEST_F(PreviewWindowTest, WithoutAFocusedRowTheInformationShowsAndNoWorkerStarts) {
    window.toggle(QRect(100, 100, 800, 600));

    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(child<QLabel>("PreviewInfoLabel")->isVisible());
    EXPECT_FALSE(runner.busy());
}

// An abroad letter in a C4 envelope: the envelope picture for abroad C4 and
// the window view placed at 57.5 / 4.85 mm of the envelope's 229 mm.
TEST_F(PreviewWindowTest, TheEnvelopeViewOfAnAbroadC4LetterUsesItsPictureAndWindowPlace) {
    storeMailing(db, {4, 2, letterPdf("A", 2), {2, 1, 0, 1, 0, 0}});
    kinds[4] = {1, 2};
    openWith(4);

    EXPECT_FALSE(child<QLabel>("PreviewInfoLabel")->isVisible());
    QPdfView* view = child<QPdfView>("PreviewWebBrowser");
    ASSERT_TRUE(view->document());
    // Polls, since the view's document may still be loading when the preview is reported ready.
    QTRY_COMPARE_WITH_TIMEOUT(view->document()->pageCount(), 2, 5000);
    EXPECT_EQ(window.windowTop(), 57.5);
    EXPECT_EQ(window.windowLeft(), 4.85);
    QLabel* envelope = child<QLabel>("EnvelopeImage");
    EXPECT_EQ(envelope->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));

    child<QTabWidget>("PreviewTabControl")->setCurrentIndex(1);

    // The picture may be shown smaller than its 458 pixels, so expected places derive from the
    // actual width. At 458 the scale is 2 pixels per mm: x is 10 + 20 = 30, y is 115 + 20 = 135
    // and the content is 212 wide.
    const int width = envelope->width();
    ASSERT_GT(width, 0);
    EXPECT_LE(width, 458);
    const double scale = width / 229.0;
    QLabel* content = child<QLabel>("RecipientWindowContentImage");
    EXPECT_EQ(content->x(), int(std::lround(scale * 4.85)) + 20);
    EXPECT_EQ(content->y(), int(std::lround(scale * 57.5)) + 20);
    EXPECT_EQ(content->width(), int(std::lround(width * 106 / 229.0)));
    EXPECT_FALSE(content->pixmap().isNull());
}

// A screen at twice the scale gets the picture with twice the pixels where
// there is one, shown at the size of the plain picture.
TEST_F(PreviewWindowTest, EnvelopePicturesAtTwiceTheScaleTakeTheirSharperTwin) {
    QImage twin(916, 480, QImage::Format_RGB32);
    twin.fill(Qt::magenta);
    twin.save(mediaPath("c4int@2x.png"));
    const struct {
        const char* name;
        qreal scale;
        QSize pixels;
        QColor colour;
    } cases[] = {{"c4int.png", 1, {458, 240}, Qt::red},
                 {"c4int.png", 2, {916, 480}, Qt::magenta},
                 {"c4de.png", 2, {458, 240}, Qt::green}};
    // At scale 2 the twin's 916 pixels count as 458 device-independent ones. c4de.png has no twin,
    // so it must keep its 458 pixels and its plain size.
    for (const auto& c : cases) {
        const QPixmap picture = envelopePixmap(environment.mediaFolder, c.name, c.scale);
        EXPECT_EQ(picture.size(), c.pixels) << c.name << " " << c.scale;
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(458, 240)) << c.name << " " << c.scale;
        EXPECT_EQ(picture.toImage().pixelColor(5, 5), c.colour) << c.name << " " << c.scale;
    }
}

TEST_F(PreviewWindowTest, ClosingStoresThePlaceThatTheNextOpeningUses) {
    QSignalSpy toggled(&window, &PreviewWindow::visibilityToggled);
    window.toggle(QRect(100, 100, 800, 600));
    // Differs from the rectangle passed to toggle(), so the stored values can only come from the
    // window's place at closing.
    window.setGeometry(50, 60, 700, 500);  // on the 800 × 600 screen of the tests

    window.close();  // the system command closes as the toggle does

    EXPECT_FALSE(window.isVisible());
    // One signal for opening and one for closing; the second carries false.
    ASSERT_EQ(toggled.size(), 2);
    EXPECT_FALSE(toggled[1][0].toBool());
    EXPECT_EQ(profile::readInt(settingsFile, "position", "previewwidth", 0), 700);
    EXPECT_EQ(profile::readInt(settingsFile, "position", "previewleft", 0), 50);

    window.toggle(QRect(0, 0, 300, 300));
    // The stored place wins over the 300 × 300 rectangle just passed.
    EXPECT_EQ(window.geometry(), QRect(50, 60, 700, 500));
}

TEST_F(PreviewWindowTest, SwitchingTheAddressAreaComposesAgain) {
    storeMailing(db, {1, 1, letterPdf("A", 1), {0, 1, 0, 0, 0, 0}});
    openWith(1);
    EXPECT_TRUE(runner.shared().showRecipientArea);

    // A fresh spy, so that the preview from opening cannot pass for the recomposed one.
    QSignalSpy ready(&runner, &PreviewRunner::previewReady);
    child<QCheckBox>("ShowRecipientAreaCheckBox")->setChecked(false);
    ASSERT_TRUE(ready.wait(10000));

    EXPECT_FALSE(runner.shared().showRecipientArea);
    PdfObject shown;
    ASSERT_TRUE(shown.loadFromFile(runner.lastPreviewFile()));
    // The recipient area overlay would add its own text, "AREA", to the page; only the letter and
    // the DM overlay remain.
    EXPECT_EQ(pages(shown), QStringList{"A 1|DM"});
}

}  // namespace
