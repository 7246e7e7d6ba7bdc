// Walks the client's windows as a user would and photographs each, frame and
// all, from the X server's screen: the main window at two sizes on both
// register pages, every settings page, the recognition wizard, the import
// window, the combine window with the preview it opens, and the preview with
// its envelope view. Runs inside a program folder of its own (tools/screens/run
// prepares it, the service, the register and the display).
//
// Usage: velmora-screens OUT_DIR PRINT_JOB [dark]
// With "dark" the windows wear a dark palette, as under a dark desktop theme.
#include "client/app/MainWindow.h"
#include "client/base/ProgramIdentity.h"
#include "client/intake/widgets/RecognitionWizard.h"
#include "client/ui/ApplicationIcon.h"
#include "client/ui/UserNotice.h"
#include "common/FolderLayout.h"
#include "common/ProviderConfig.h"
#include "platform/KnownFolders.h"
#include "platform/SingleInstanceGuard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

template <class T>
T* findInWindows(const QString& name = QString()) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(window); found && (name.isEmpty() || window->objectName() == name))
            return found;
        if (T* found = name.isEmpty() ? window->findChild<T*>() : window->findChild<T*>(name)) return found;
    }
    return nullptr;
}

class Tour {
public:
    explicit Tour(QString outFolder) : outFolder(std::move(outFolder)) {
        // A notice or question would wait for a click: it is read out and answered with its escape button.
        QObject::connect(&boxWatch, &QTimer::timeout, [] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (!box || !box->isVisible()) continue;
                std::fprintf(stderr, "box: %s\n", qPrintable(box->text()));
                if (QAbstractButton* answer = box->escapeButton() ? box->escapeButton() : box->defaultButton())
                    answer->click();
                else
                    box->reject();
            }
        });
        boxWatch.start(300);
    }

    // Photographs the window with its frame as the screen shows it.
    void shoot(QWidget* window, const QString& name) {
        if (!window) {
            std::fprintf(stderr, "not shown: %s\n", qPrintable(name));
            return;
        }
        window->raise();
        window->activateWindow();
        QTest::qWait(700);
        const QRect frame = window->frameGeometry();
        const QPixmap shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        const QString file = QDir(outFolder).filePath(name + ".png");
        if (shot.save(file)) std::printf("%s (%dx%d)\n", qPrintable(file), frame.width(), frame.height());
    }

private:
    QString outFolder;
    QTimer boxWatch;
};

// Clicks an action or button by object name anywhere in the program's windows.
void press(const char* name) {
    if (auto* button = findInWindows<QAbstractButton>(name)) return button->click();
    if (auto* action = findInWindows<QAction>(name)) return action->trigger();
    std::fprintf(stderr, "no control %s\n", name);
}

// Gives the window this outer size, frame included. The window manager tells
// the frame's size only once the window stands on the screen: a second try
// corrects the first.
void resizeFrame(QWidget& window, QSize size) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        window.resize(size - (window.frameGeometry().size() - window.size()));
        QTest::qWait(300);
    }
}

void clickTab(QTabBar& tabs, int index) {
    const QPointF point = tabs.tabRect(index).center();
    const QPointF global = tabs.mapToGlobal(point);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, point, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&tabs, &event);
    }
}

QPdfView* shownPreview() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "PreviewForm" && window->isVisible())
            if (auto* view = window->findChild<QPdfView*>("PreviewWebBrowser");
                view && view->document() && view->document()->pageCount() > 0)
                return view;
    return nullptr;
}

// The colours of a dark desktop theme.
void useDarkPalette() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
    dark.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2d));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3e));
    dark.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3e));
    dark.setColor(QPalette::ToolTipText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xc6));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
    dark.setColor(QPalette::LinkVisited, QColor(0xb4, 0x8c, 0xff));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(dark);
}

void walk(MainWindow& window, Tour& tour) {
    auto* ribbon = window.findChild<QTabBar*>("bsRibbon1");
    auto* menuButton = window.findChild<QToolButton*>("AppMenuButton");
    auto* fund = window.findChild<QLabel*>("FundLabel");
    if (!QTest::qWaitFor([&] { return fund && !fund->text().isEmpty(); }, 60000))
        std::fprintf(stderr, "the settings exchange did not end\n");

    // The wizard comes up with the waiting print job: photographed, then the job is split.
    auto* wizard = findInWindows<RecognitionWizard>();
    if (QTest::qWaitFor([&] { return wizard && wizard->isVisible() && wizard->jobCount() > 0; }, 30000)) {
        tour.shoot(wizard, "wizard");
        press("SelectAllButton");
        press("AutoButton");
        (void)QTest::qWaitFor([&] { return !wizard->isProcessing() && !wizard->isVisible(); }, 120000);
    }

    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
        window.showNormal();
        window.move(20, 20);
        resizeFrame(window, size);
        for (const int page : {0, 1}) {
            ribbon->setCurrentIndex(page);
            tour.shoot(
                &window,
                QStringLiteral("main-%1x%2-%3").arg(size.width()).arg(size.height()).arg(page == 0 ? "ready" : "sent"));
        }
    }
    resizeFrame(window, QSize(1280, 800));
    ribbon->setCurrentIndex(0);

    menuButton->click();
    if (auto* items = window.findChild<QListWidget*>("AppMenu")) {
        tour.shoot(&window, "settings-opened");
        for (int item = 0; item < items->count(); ++item) {
            if (items->item(item)->isHidden()) continue;
            items->setCurrentRow(item);
            tour.shoot(&window, QStringLiteral("settings-%1").arg(item));
        }
    }
    // A tab leads back to the register, as a click on it does.
    clickTab(*ribbon, 0);

    press("bsSkinButton6");
    tour.shoot(findInWindows<QWidget>("TImportForm"), "import");
    if (QWidget* import = findInWindows<QWidget>("TImportForm")) import->close();

    press("ImplodeMenuButtonAutomatic");
    QWidget* combine = findInWindows<QWidget>("Implode");
    if (QTest::qWaitFor([&] { return combine && combine->isVisible(); }, 5000)) {
        tour.shoot(combine, "combine");
        if (auto* letterPreview = combine->findChild<QAbstractButton*>("PreviewSpeedButton")) {
            letterPreview->click();
            if (QTest::qWaitFor([] { return shownPreview() != nullptr; }, 60000)) {
                tour.shoot(shownPreview()->window(), "combine-preview");
                tour.shoot(combine, "combine-with-preview-open");
                shownPreview()->window()->close();
            }
        }
        combine->close();
    }

    press("PreviewSkinButton");
    if (QTest::qWaitFor([] { return shownPreview() != nullptr; }, 60000)) {
        QWidget* preview = shownPreview()->window();
        tour.shoot(preview, "preview");
        if (auto* tabs = preview->findChild<QTabWidget*>("PreviewTabControl")) {
            tabs->setCurrentIndex(1);
            tour.shoot(preview, "preview-envelope");
        } else if (auto* tabBar = preview->findChild<QTabBar*>("PreviewTabControl")) {
            tabBar->setCurrentIndex(1);
            tour.shoot(preview, "preview-envelope");
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "Usage: %s OUT_DIR PRINT_JOB [dark]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[3]) == "dark") useDarkPalette();
    const QString program = platform::programFolder();
    const FolderLayout folders =
        FolderLayout::forProvider(program, ProviderConfig::load(providerConfigPath(program)).providerId);
    // The job waits in the intake folder, as the spool helper leaves a print job there.
    QDir().mkpath(folders.intakePsFolder);
    QFile::copy(QString::fromLocal8Bit(argv[2]),
                folders.intakePsFolder + QFileInfo(QString::fromLocal8Bit(argv[2])).fileName());

    useApplicationIcon(program);
    const platform::SingleInstanceGuard guard(program::instanceName);
    MainWindow window(QString(), guard);
    if (!window.create()) return 1;
    window.show();
    Tour tour(QString::fromLocal8Bit(argv[1]));
    walk(window, tour);
    return 0;
}
