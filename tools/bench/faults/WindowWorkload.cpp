// The window's half of the fault tool's two programs on one register: the
// client's main window (offscreen, its real widgets and operations) changes
// the letters that velmora-cli processes change at the same time: option
// cells (print mode, payment form), the checked letters' menu,
// combining and separating, deleting and uploading to the service. When the
// time is up and the tool says that the other programs are done, the window
// reloads both register pages and compares its grid and totals with a fresh
// load of the file. Runs inside the tool's program folder.
//
// Usage: faults_window SECONDS QUIET_FILE OPTION_IDS COLLECTION_IDS LEAVING_IDS
// (ids separated by commas). The last line on standard output is a JSON
// object: the commands given, the options the window's grid showed after its
// last change of each letter, and the differences found (none is right).
#include "client/app/MainWindow.h"
#include "client/base/Localisation.h"
#include "client/base/ProgramIdentity.h"
#include "client/operations/Installation.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterTotals.h"
#include "client/register/widgets/RegisterGrid.h"
#include "client/register/widgets/RegisterSearchBar.h"
#include "client/register/widgets/RegisterView.h"
#include "client/store/Database.h"
#include "client/ui/Question.h"
#include "client/ui/UserNotice.h"
#include "platform/SingleInstanceGuard.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// The option cells the window clicks.
constexpr int paymentFormColumn = 13;
constexpr int duplexColumn = 15;

QList<qint32> idsOf(const char* argument) {
    QList<qint32> ids;
    for (const QString& id : QString::fromLatin1(argument).split(',', Qt::SkipEmptyParts)) ids << id.toInt();
    return ids;
}

// The window's grid of one page, keyed by mailing id: every cell's text and
// mark but the row number, which follows the sort.
QMap<qint32, QStringList> gridOf(const RegisterModel& model) {
    QMap<qint32, QStringList> rows;
    for (int position = 0; position < model.rowCount(); ++position) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            if (column == RegisterColumns::rowNumber) continue;
            const QModelIndex cell = model.index(position, column);
            cells << model.data(cell, Qt::DisplayRole).toString()
                  << model.data(cell, RegisterModel::markRole).toString();
        }
        rows.insert(model.row(position).id, cells);
    }
    return rows;
}

class Workload {
public:
    Workload(MainWindow& window, QList<qint32> options, QList<qint32> collections, QList<qint32> leaving)
        : window(window),
          view(*window.findChild<RegisterView*>()),
          options(std::move(options)),
          collections(std::move(collections)),
          leaving(std::move(leaving)) {
        setUserNoticeSink([this](const QString& text) {
            ++notices;
            std::fprintf(stderr, "notice: %s\n", qPrintable(text.left(160)));
        });
        // A box that the commands below do not answer in advance would wait
        // for a click, as would the offer to try a failed upload again: each
        // is read out and declined.
        QObject::connect(&boxWatch, &QTimer::timeout, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (!dialog || !dialog->isVisible()) continue;
                if (auto* box = qobject_cast<QMessageBox*>(dialog))
                    std::fprintf(stderr, "box: %s\n", qPrintable(box->text().left(160)));
                else if (dialog->objectName() == "AutoRetryOnUploadError")
                    std::fprintf(stderr, "upload retry declined\n");
                else
                    continue;
                dialog->reject();
            }
        });
        boxWatch.start(500);
    }

    // One command after the other until the time is up.
    void run(int seconds) {
        const std::function<void(int)> commands[] = {
            [this](int turn) { clickOption(options[turn % options.size()], duplexColumn); },
            [this](int turn) { clickOption(options[(turn + 7) % options.size()], duplexColumn); },
            [this](int turn) { choosePaymentForm(options[(turn + 5) % options.size()], turn % 2 == 0); },
            [this](int turn) { changeChecked(turn); },
            [this](int turn) { combine(turn); },
            [this](int) { separate(); },
            [this](int turn) { deleteOrUpload(turn); },
        };
        QElapsedTimer clock;
        clock.start();
        for (int turn = 0; clock.elapsed() < seconds * 1000; ++turn) {
            commands[turn % std::size(commands)](turn / int(std::size(commands)));
            QTest::qWait(50);
        }
    }

    // The register as the window shows it after a reload of each page,
    // against a fresh load of the file with the same search and settings.
    QJsonArray differencesFromTheFile(Installation& installation) {
        QJsonArray differences;
        auto* ribbon = window.findChild<QTabBar*>("bsRibbon1");
        for (const int page : {1, 0}) {
            ribbon->setCurrentIndex(page);
            view.loadRegister();
            QTest::qWait(200);
            RegisterModel fresh;
            fresh.setSortState(view.model().sortState());
            Database file(installation.folders().mainDb());
            fresh.load(file, {page == 1 ? RegisterPage::Sent : RegisterPage::ReadyToSend, view.searchBar().search()},
                       installation.storedServiceSettings());
            const QMap<qint32, QStringList> shown = gridOf(view.model());
            const QMap<qint32, QStringList> stored = gridOf(fresh);
            for (auto row = stored.begin(); row != stored.end(); ++row)
                if (shown.value(row.key()) != row.value())
                    differences << QStringLiteral("page %1, letter %2: the window shows %3, the file holds %4")
                                       .arg(page)
                                       .arg(row.key())
                                       .arg(shown.value(row.key()).join('|'), row.value().join('|'));
            for (auto row = shown.begin(); row != shown.end(); ++row)
                if (!stored.contains(row.key()))
                    differences
                        << QStringLiteral("page %1, letter %2: shown, not in the file").arg(page).arg(row.key());
            const RegisterTotals totals = computeTotals(fresh);
            const QStringList shownTotals = {window.findChild<QGroupBox*>("TotalPriceGroupBox")->title(),
                                             labelText("NetLabel"),
                                             labelText("PostageLabel"),
                                             labelText("EndNetLabel"),
                                             labelText("VatLabel"),
                                             labelText("EndGrossLabel")};
            const QStringList storedTotals = {totals.caption, totals.production, totals.postage,
                                              totals.net,     totals.vat,        totals.gross};
            if (shownTotals != storedTotals)
                differences << QStringLiteral("page %1: the totals show %2, the file gives %3")
                                   .arg(page)
                                   .arg(shownTotals.join('|'), storedTotals.join('|'));
            rowsCompared += fresh.rowCount();
        }
        return differences;
    }

    QJsonObject figures() const {
        QJsonObject shown;
        for (auto letter = lastShown.begin(); letter != lastShown.end(); ++letter)
            shown.insert(QString::number(letter.key()), letter.value());
        return {{"commands", commandsGiven}, {"notices", notices}, {"rows", rowsCompared}, {"options", shown}};
    }

private:
    QString labelText(const char* name) const { return window.findChild<QLabel*>(name)->text(); }

    int positionOf(qint32 id) const {
        const RegisterModel& model = view.model();
        for (int position = 0; position < model.rowCount(); ++position)
            if (model.row(position).id == id) return position;
        return -1;
    }

    // A click on the cell, as the pointer gives it.
    bool clickCell(qint32 id, int column) {
        const int position = positionOf(id);
        if (position < 0) return false;
        RegisterGrid& grid = view.grid();
        const QModelIndex cell = view.model().index(position, column);
        grid.scrollTo(cell);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        return true;
    }

    // What the grid shows of a letter's print mode and payment form after the
    // window changed them: the file must hold it at the end, since no other
    // program changes these options of these letters. (velmora-cli changes
    // their envelope, which a change of the print mode must leave alone.)
    void noteShown(qint32 id) {
        ++commandsGiven;
        if (const std::optional<RegisterRow> row = view.model().findMailing(id))
            lastShown.insert(id, QJsonObject{{"Duplex", row->duplex ? 1 : 0}, {"PaymentForm", row->paymentForm}});
    }

    void clickOption(qint32 id, int column) {
        if (clickCell(id, column)) noteShown(id);
        Question::resetAnswers();
    }

    // Picks an entry of the menu that `open` shows and waits in, as a click on it does.
    static void chooseFromMenu(const std::function<void()>& open, const std::function<QAction*()>& entry) {
        QTimer::singleShot(100, [entry] {
            QAction* action = entry();
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (action)
                action->trigger();
            else
                std::fprintf(stderr, "no menu entry\n");
        });
        open();
    }

    static QAction* entryOf(const QMenu* menu, const QString& text) {
        if (menu)
            for (QAction* action : menu->actions())
                if (action->text() == text) return action;
        return nullptr;
    }

    void choosePaymentForm(qint32 id, bool sepa) {
        const QString entry = sepa ? QStringLiteral("Druck auf SEPA-Zahlschein(e)") : "Druck auf Normalpapier";
        bool clicked = false;
        chooseFromMenu([&] { clicked = clickCell(id, paymentFormColumn); },
                       [entry] {
                           auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           return menu && menu->objectName() == "PaymentFormPopupMenu" ? entryOf(menu, entry) : nullptr;
                       });
        if (clicked) noteShown(id);
    }

    void checkOnly(const QList<qint32>& ids) {
        window.findChild<QPushButton*>("ClientRegisterDeselectAllButton")->click();
        for (const qint32 id : ids) clickCell(id, RegisterColumns::mark);
    }

    // The checked letters' menu: print mode or payment form of three letters at once.
    void changeChecked(int turn) {
        static const std::pair<const char*, const char*> entries[] = {
            {"client_menue_printmode", "client_menue_printmode_duplex"},
            {"client_menue_pf", "client_menue_pf_plain"},
            {"client_menue_printmode", "client_menue_printmode_simplex"},
            {"client_menue_pf", "client_menue_pf_sepa"},
        };
        const auto& [submenu, entry] = entries[turn % std::size(entries)];
        QList<qint32> ids;
        for (int i = 0; i < 3; ++i) ids << options[(turn * 3 + i) % options.size()];
        checkOnly(ids);
        auto* button = window.findChild<QPushButton*>("ChangeOptionMenuButton");
        chooseFromMenu([button] { button->showMenu(); },
                       [submenu, entry, button]() -> QAction* {
                           auto* changes = button->menu()->findChild<QMenu*>("ChangeOptionMenuItem");
                           const QAction* sub = changes ? entryOf(changes, Localisation::text(submenu)) : nullptr;
                           return sub ? entryOf(sub->menu(), Localisation::text(entry)) : nullptr;
                       });
        for (const qint32 id : ids) noteShown(id);
        checkOnly({});
    }

    void trigger(const char* action) { window.findChild<QAction*>(action)->trigger(); }

    // Two of the letters that velmora-cli combines and separates too.
    void combine(int turn) {
        const int first = (2 * turn + 1) % collections.size();
        checkOnly({collections[first], collections[(first + 1) % collections.size()]});
        ++commandsGiven;
        trigger("ManuelImplodeMenuItem");
        if (QWidget* combineWindow = window.findChild<QWidget*>("Implode");
            combineWindow && combineWindow->isVisible()) {
            QTest::qWait(100);
            combineWindow->findChild<QPushButton*>("ImplodeApplySkinButton")->click();
            if (combineWindow->isVisible()) combineWindow->close();
        }
        checkOnly({});
    }

    void separate() {
        QList<qint32> heads;
        for (const qint32 id : collections)
            if (const std::optional<RegisterRow> row = view.model().findMailing(id); row && row->isCollection)
                heads << id;
        if (heads.isEmpty()) return;
        checkOnly(heads);
        ++commandsGiven;
        Question::answerNext(QMessageBox::Yes);
        trigger("SeparateCollectionsMenuItem");
        Question::resetAnswers();
        checkOnly({});
    }

    // The letters that velmora-cli uploads or deletes: the window deletes one
    // with the Delete key, or uploads one with the transfer button.
    void deleteOrUpload(int turn) {
        if (leaving.isEmpty()) return;
        const qint32 id = leaving.takeLast();
        if (positionOf(id) < 0) return;
        ++commandsGiven;
        if (turn % 2 == 0) {
            view.focusMailing(id);
            Question::answerNext(QMessageBox::Yes);
            QTest::keyClick(&view.grid(), Qt::Key_Delete);
        } else {
            checkOnly({id});
            Question::answerNext(QMessageBox::Yes);
            window.findChild<QPushButton*>("StartUploadButton")->click();
            QTest::qWait(200);
            (void)QTest::qWaitFor([this] { return window.isEnabled(); }, 120000);
            checkOnly({});
        }
        Question::resetAnswers();
    }

    MainWindow& window;
    RegisterView& view;
    const QList<qint32> options;
    const QList<qint32> collections;
    QList<qint32> leaving;
    QTimer boxWatch;
    int commandsGiven = 0;
    int notices = 0;
    int rowsCompared = 0;
    QMap<qint32, QJsonObject> lastShown;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 6) {
        std::fprintf(stderr, "Usage: %s SECONDS QUIET_FILE OPTION_IDS COLLECTION_IDS LEAVING_IDS\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const platform::SingleInstanceGuard guard(program::instanceName);
    MainWindow window(QString(), guard);
    if (!window.create()) return 1;
    window.resize(1600, 1000);
    window.show();
    // Started once the register is shown and the service has answered.
    auto* fund = window.findChild<QLabel*>("FundLabel");
    if (!QTest::qWaitFor(
            [&] { return window.findChild<RegisterView*>()->model().rowCount() > 0 && !fund->text().isEmpty(); },
            60000)) {
        std::fprintf(stderr, "the register was not shown\n");
        return 1;
    }
    std::printf("{\"ready\": true}\n");
    std::fflush(stdout);

    Workload workload(window, idsOf(argv[3]), idsOf(argv[4]), idsOf(argv[5]));
    workload.run(QString::fromLatin1(argv[1]).toInt());
    const QString quiet = QString::fromLocal8Bit(argv[2]);
    if (!QTest::qWaitFor([&] { return QFile::exists(quiet); }, 300000)) {
        std::fprintf(stderr, "the other programs did not end\n");
        return 1;
    }
    Installation installation({});
    if (const Outcome opened = installation.open(); !opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.message()));
        return 1;
    }
    const QJsonArray differences = workload.differencesFromTheFile(installation);
    QJsonObject result = workload.figures();
    result.insert("differences", differences);
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    window.close();
    return 0;
}
