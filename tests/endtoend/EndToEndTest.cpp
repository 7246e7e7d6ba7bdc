// The whole road as a user travels it, on real parts: lp prints a PDF job and
// a PostScript job to the client's queue of a private cupsd, the spool helper
// moves them into the intake folder and starts the client, whose window
// (offscreen, driven through the object names of its widgets) splits them,
// shows them priced by the service, changes an option, combines two letters,
// previews one, transfers all to the sandbox service and cancels one. What
// arrived at the service is then checked against what the register showed.
#include "client/app/MainWindow.h"
#include "client/base/Localisation.h"
#include "client/base/ProgramIdentity.h"
#include "client/intake/widgets/RecognitionWizard.h"
#include "client/register/BalanceLine.h"
#include "client/register/RegisterColumns.h"
#include "client/register/RegisterModel.h"
#include "client/register/widgets/RegisterGrid.h"
#include "client/register/widgets/RegisterView.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"
#include "common/ProviderConfig.h"
#include "platform/SingleInstanceGuard.h"

#include "ProcessTestSupport.h"
#include "TestFolders.h"
#include "WidgetTestApplication.h"
#include "cli/SandboxProgramFolder.h"
#include "printers/LetterJobs.h"
#include "sandbox-service/SandboxDatabase.h"
#include "sandbox-service/SandboxProcess.h"
#include "support/PrivateCupsServer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// The client takes res/, media/ and its companion programs from the folder of
// its own executable. The test therefore runs a copy of itself inside a
// program folder of its own; the copy finds the test's folder here.
constexpr char roadFolderVariable[] = "VELMORA_ROAD_FOLDER";

// The third recipient; the first has two letters in the PDF job.
const QStringList thirdRecipient = {"Familie Berger", "Am Markt 3", "01067 Dresden"};

// Answers with Yes every question box that opens: the main window's transfer
// question, which does not go through Question yet.
// One order as the sandbox stored it.
struct Order {
    QString recipient;
    int pages = 0;
    int region = 0;
    bool color = false;
    bool duplex = false;
    bool canceled = false;
    double charge = 0;
    QByteArray md5;
    QByteArray data;
};

QList<Order> ordersAt(const QString& database) {
    QList<Order> orders;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* statement = nullptr;
        const char* sql =
            "SELECT Recipient, Pages, Region, Color, Duplex, CanceledAt IS NOT NULL, Charge, Md5, Data FROM Orders";
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto text = [&](int column) {
                    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
                };
                orders << Order{text(0),
                                sqlite3_column_int(statement, 1),
                                sqlite3_column_int(statement, 2),
                                sqlite3_column_int(statement, 3) != 0,
                                sqlite3_column_int(statement, 4) != 0,
                                sqlite3_column_int(statement, 5) != 0,
                                sqlite3_column_double(statement, 6),
                                text(7).toLatin1(),
                                QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 8)),
                                           sqlite3_column_bytes(statement, 8))};
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return orders;
}

int pdfPageCount(QByteArray data) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.pageCount();
}

// The road, walked by the copy of the test in its program folder.
class Road {
public:
    explicit Road(const QString& folder) : folder(folder), program(folder + "/program/") {}

    ~Road() {
        setUserNoticeSink({});
        Question::resetAnswers();
        // Any change of a name in res/ is the spool helper's signal to end.
        QFile(program + "res/ende").open(QIODevice::WriteOnly);
    }

    // Starts the service and the printers and writes the user's login data.
    // Empty when all runs; otherwise why the road cannot be walked here.
    QString prepare() {
        sandbox = std::make_unique<SandboxProcess>(folder + "/sandbox", QStringList{"demo:geheim:100000"});
        if (!sandbox->isReady()) return "The sandbox service did not start: " + sandbox->output();
        // The shipped provider configuration names the sandbox on its usual port and its authority below the program
        // folder.
        if (!installCliForSandbox(program, sandbox->url(QString()))) return "res/global.ini cannot be written";
        QDir().mkpath(program + "sandbox/tls");
        QFile::copy(sandbox->caCertificate(), program + "sandbox/tls/ca.pem");

        // cupsd runs as lp and must reach the spool root inside the test's folder.
        ::chmod(QFile::encodeName(folder).constData(), 0711);
        QDir().mkpath(folder + "/cups");
        cups = std::make_unique<PrivateCupsServer>(folder + "/cups");
        if (const QString why = cups->start(); !why.isEmpty()) return "No private CUPS server could be started: " + why;
        const PrivateCupsServer::Run install =
            cups->installPrinters(qEnvironmentVariable("VELMORA_COMMON_APPDATA_ROOT"));
        if (install.exitCode != 0) return "The printers could not be installed: " + install.output;

        const FolderLayout layout =
            FolderLayout::forProvider(program, ProviderConfig::load(providerConfigPath(program)).providerId);
        QDir().mkpath(layout.appDataFolder);
        writeLoginDataWithoutKeyring(layout.velmoraIni(), {"demo", "geheim"});
        setUserNoticeSink([this](const QString& notice) { notices << notice; });
        return QString();
    }

    void walk();

private:
    template <typename T>
    T* named(const char* name) const {
        T* found = inWindows<T>(name);
        EXPECT_TRUE(found) << name;
        return found;
    }
    // The widget in any of the program's windows: the wizard has a window of its own.
    template <class T>
    static T* inWindows(const char* name = nullptr) {
        for (QWidget* topLevel : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(topLevel); found && (!name || found->objectName() == name)) return found;
            if (T* found = name ? topLevel->findChild<T*>(name) : topLevel->findChild<T*>()) return found;
        }
        return nullptr;
    }
    RegisterView& registerView() const { return *window->findChild<RegisterView*>(); }
    RegisterModel& model() const { return registerView().model(); }
    std::optional<int> rowOf(const QString& name) const {
        for (int position = 0; position < model().rowCount(); ++position)
            if (model().row(position).recipientText.contains(name)) return position;
        return std::nullopt;
    }
    void clickCell(int position, int column) const {
        RegisterGrid& grid = registerView().grid();
        const QModelIndex index = grid.model()->index(position, column);
        grid.scrollTo(index);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
    }
    QString noticesSoFar() const { return notices.join(" | "); }

    void printJobs();
    void splitJobs();
    void changeAnOptionAndCombine();
    void previewALetter();
    void transferAll();
    void cancelOne();
    void checkWhatArrived();

    QString folder;
    QString program;
    std::unique_ptr<SandboxProcess> sandbox;
    std::unique_ptr<PrivateCupsServer> cups;
    std::unique_ptr<platform::SingleInstanceGuard> guard;
    std::unique_ptr<MainWindow> window;
    QStringList notices;
    // The register's sent page after the cancellation.
    QList<RegisterRow> sentRows;
};

void Road::walk() {
    // The later start of the client by the spool helper hands its job to this window.
    guard = std::make_unique<platform::SingleInstanceGuard>(program::instanceName);
    ASSERT_TRUE(guard->isFirst());
    window = std::make_unique<MainWindow>(QString(), *guard);
    ASSERT_TRUE(window->create()) << noticesSoFar().toStdString();
    window->show();
    window->activateWindow();
    // The first activation exchanges the settings: the balance line shows the account.
    QLabel* fund = named<QLabel>("FundLabel");
    ASSERT_TRUE(fund);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fund->text().contains("demo"); }, 30000))
        << fund->text().toStdString() << " / " << noticesSoFar().toStdString();

    printJobs();
    if (testing::Test::HasFatalFailure()) return;
    splitJobs();
    if (testing::Test::HasFatalFailure()) return;
    changeAnOptionAndCombine();
    if (testing::Test::HasFatalFailure()) return;
    previewALetter();
    if (testing::Test::HasFatalFailure()) return;
    transferAll();
    if (testing::Test::HasFatalFailure()) return;
    cancelOne();
    if (testing::Test::HasFatalFailure()) return;
    checkWhatArrived();
}

void Road::printJobs() {
    const QString postScript = folder + "/Rundschreiben.ps";
    const QString pdf = folder + "/Rundschreiben.pdf";
    ASSERT_TRUE(writeLetterPostScript(postScript, {firstRecipient, secondRecipient, firstRecipient}));
    ASSERT_TRUE(convertToPdf(postScript, pdf));
    const QString invitation = folder + "/Einladung.ps";
    ASSERT_TRUE(writeLetterPostScript(invitation, {thirdRecipient}));

    for (const auto& [title, file] : {std::pair{"Rundschreiben", pdf}, std::pair{"Einladung", invitation}}) {
        const int job = cups->print("Velmora", "root", title, file);
        ASSERT_GT(job, 0) << title;
        EXPECT_EQ(cups->waitForJobEnd(job).backendStatus, 0) << qPrintable(cups->errorLog());
    }
}

void Road::splitJobs() {
    // The spool helper moves both jobs and starts the client, which shows the wizard with them.
    auto* wizard = inWindows<RecognitionWizard>();
    ASSERT_TRUE(wizard);
    EXPECT_FALSE(wizard->parentWidget()) << "the wizard has a window and a taskbar entry of its own";
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->isVisible() && wizard->jobCount() == 2; }, 60000))
        << "jobs listed: " << wizard->jobCount() << " / " << noticesSoFar().toStdString();
    QTest::mouseClick(named<QPushButton>("SelectAllButton"), Qt::LeftButton);
    QTest::mouseClick(named<QPushButton>("AutoButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->isProcessing() && !wizard->isVisible(); }, 120000));
    // The register follows the stored letters through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == 4; }, 10000))
        << model().rowCount() << " rows / " << noticesSoFar().toStdString();
    for (int position = 0; position < 4; ++position) {
        const RegisterRow& row = model().row(position);
        EXPECT_EQ(row.pageCount, 1) << row.recipientText.toStdString();
        // Priced with the service's price list.
        EXPECT_GT(row.production, 0);
        EXPECT_GT(row.postage, 0);
    }
    // Region 0 and 1 are inland.
    EXPECT_GT(model().row(*rowOf("Anna Schmidt")).region, 1);
    EXPECT_LE(model().row(*rowOf("Familie Berger")).region, 1);
}

void Road::changeAnOptionAndCombine() {
    // The invitation goes out in colour: marked alone (new letters come marked),
    // then the option menu of the marked letters.
    QTest::mouseClick(named<QPushButton>("ClientRegisterDeselectAllButton"), Qt::LeftButton);
    clickCell(*rowOf("Familie Berger"), RegisterColumns::mark);
    ASSERT_EQ(model().checkedRows().size(), 1u);
    QMenu* optionMenu = named<QPushButton>("ChangeOptionMenuButton")->menu();
    ASSERT_TRUE(optionMenu);
    optionMenu->popup(QPoint());
    auto* options = optionMenu->findChild<QMenu*>("ChangeOptionMenuItem");
    ASSERT_TRUE(options);
    QAction* colour = nullptr;
    for (QMenu* submenu : options->findChildren<QMenu*>())
        if (submenu->title() == Localisation::text("client_menue_color"))
            for (QAction* action : submenu->actions())
                if (action->text() == Localisation::text("client_menue_color_4c")) colour = action;
    optionMenu->hide();
    ASSERT_TRUE(colour);
    colour->trigger();
    EXPECT_TRUE(model().row(*rowOf("Familie Berger")).color);
    clickCell(*rowOf("Familie Berger"), RegisterColumns::mark);

    // The register's right-click menu speaks the program's language, the copy
    // entries added after the window's translation too.
    QStringList captions;
    for (QAction* action : registerView().contextMenu().actions())
        if (!action->isSeparator()) captions << action->text();
    for (const char* key : {"client_menue_export", "client_menue_print"})
        EXPECT_TRUE(captions.contains(Localisation::text(key))) << key;
    for (const QString& caption : captions)
        EXPECT_FALSE(caption.isEmpty() || caption.startsWith('~') || caption.startsWith('!')) << caption.toStdString();

    // The two letters to Jürgen Weiß go out in one envelope.
    named<QAction>("ImplodeMenuButtonAutomatic")->trigger();
    auto* combine = window->findChild<QWidget*>("Implode");
    ASSERT_TRUE(combine && combine->isVisible()) << noticesSoFar().toStdString();
    QTest::mouseClick(combine->findChild<QPushButton*>("ImplodeApplyAllSkinButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !combine->isVisible() && model().rowCount() == 3; }, 20000))
        << noticesSoFar().toStdString();
    const RegisterRow& collection = model().row(*rowOf("Jürgen Weiß"));
    EXPECT_TRUE(collection.isCollection);
    EXPECT_EQ(collection.pageCount, 2);
}

void Road::previewALetter() {
    clickCell(*rowOf("Anna Schmidt"), RegisterColumns::firstRecipientLine);
    ASSERT_EQ(registerView().focusedMailingId(), model().row(*rowOf("Anna Schmidt")).id);
    QPushButton* toggle = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>("PreviewButton"))
        if (button->window() == window.get()) toggle = button;
    ASSERT_TRUE(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QPdfView* view = nullptr;
    for (QWidget* topLevel : QApplication::topLevelWidgets())
        if (topLevel->objectName() == "PreviewForm") view = topLevel->findChild<QPdfView*>("PreviewWebBrowser");
    ASSERT_TRUE(view);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->window()->isVisible() && view->document() && view->document()->pageCount() == 1; }, 60000))
        << noticesSoFar().toStdString();
}

void Road::transferAll() {
    QTest::mouseClick(named<QPushButton>("ClientRegisterSelectAllButton"), Qt::LeftButton);
    ASSERT_EQ(model().checkedRows().size(), 3u);
    Question::resetAnswers();
    Question::answerNext(QMessageBox::Yes);
    QTest::mouseClick(named<QPushButton>("StartUploadButton"), Qt::LeftButton);
    ASSERT_EQ(Question::answeredTexts().size(), 1);
    Question::resetAnswers();
    // Sent letters leave the ready-to-send page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == 0 && window->isEnabled(); }, 120000))
        << noticesSoFar().toStdString();

    named<QTabBar>("bsRibbon1")->setCurrentIndex(1);
    ASSERT_EQ(model().rowCount(), 3);
    for (int position = 0; position < 3; ++position) EXPECT_NE(model().row(position).sentDateTime, 0);
}

void Road::cancelOne() {
    const std::optional<int> anna = rowOf("Anna Schmidt");
    ASSERT_TRUE(anna);
    const qint32 id = model().row(*anna).id;
    Question::answerNext(QMessageBox::Yes);
    clickCell(*anna, RegisterColumns::canceled);
    ASSERT_EQ(Question::answeredTexts(), QStringList{"Soll versucht werden diesen Auftrag zu löschen?"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<int> row = rowOf("Anna Schmidt");
            return row && model().row(*row).id == id && model().row(*row).canceledDateTime != 0;
        },
        30000))
        << noticesSoFar().toStdString();
    for (int position = 0; position < model().rowCount(); ++position) sentRows << model().row(position);
    // The refund shows in the balance line at once.
    const QStringList fund = queryRows(sandbox->database(), "SELECT Fund FROM Accounts WHERE Name = 'demo'");
    ASSERT_EQ(fund.size(), 1);
    EXPECT_EQ(named<QLabel>("FundLabel")->text(), balanceLineText(fund[0].toDouble(), "demo"));
}

void Road::checkWhatArrived() {
    const QList<Order> orders = ordersAt(sandbox->database());
    ASSERT_EQ(orders.size(), sentRows.size());
    for (const RegisterRow& row : sentRows) {
        const QString name = row.recipientLine(1).toString();
        SCOPED_TRACE(name.toStdString());
        QList<Order> matching;
        for (const Order& order : orders)
            if (order.recipient.contains(name)) matching << order;
        ASSERT_EQ(matching.size(), 1);
        const Order& order = matching[0];
        EXPECT_EQ(order.pages, row.pageCount);
        EXPECT_EQ(pdfPageCount(order.data), row.pageCount);
        EXPECT_EQ(order.md5.toLower(), QCryptographicHash::hash(order.data, QCryptographicHash::Md5).toHex());
        EXPECT_EQ(order.region, row.region);
        EXPECT_EQ(order.color, row.color);
        EXPECT_EQ(order.duplex, row.duplex);
        EXPECT_EQ(order.canceled, row.canceledDateTime != 0);
        // The service charges what the register showed: production and postage, with VAT.
        EXPECT_EQ(order.charge, std::nearbyint((std::nearbyint(row.production) + std::nearbyint(row.postage)) *
                                               (1 + row.productionVat / 100)));
    }
}

TEST(EndToEndTest, LettersTravelFromThePrinterToTheServiceAndBack) {
    if (::geteuid() != 0) GTEST_SKIP() << "A private cupsd and the printer backend need root.";
    if (qEnvironmentVariableIsSet(roadFolderVariable)) {
        Road road(qEnvironmentVariable(roadFolderVariable));
        if (const QString why = road.prepare(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
        road.walk();
        return;
    }

    TestFolders folders;
    const QString program = folders.path("program/");
    const QString built = QStringLiteral(VELMORA_PROGRAM_DIR) + '/';
    copyFolder(built + "res", program + "res");
    copyFolder(built + "media", program + "media");
    for (const char* name : {"velmora", "vmrhelper", "export-ca"}) copyProgram(built + name, program + name);
    copyProgram(QCoreApplication::applicationFilePath(), program + "velmora-road");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(roadFolderVariable, folders.path());
    // No desktop keyring: the login data are read from Velmora.ini.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folders.path("no-session-bus"));
    environment.insert("VELMORA_SPOOL_SETTLING_MS", "200");
    QProcess road;
    road.setProcessEnvironment(environment);
    road.setProcessChannelMode(QProcess::MergedChannels);
    road.start(program + "velmora-road", {"--gtest_filter=EndToEndTest.*"});
    ASSERT_TRUE(road.waitForFinished(600000));
    const QString output = QString::fromUtf8(road.readAll());
    if (output.contains("[  SKIPPED ]")) GTEST_SKIP() << output.toStdString();
    EXPECT_EQ(road.exitCode(), 0) << output.toStdString();
}

}  // namespace
