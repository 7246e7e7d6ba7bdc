// register_bench: times a full register load (query, rows, prices, sort) of
// the ready-to-send page through the register model, as the window runs it,
// against the sqlite3 shell running the same query on the same file; then
// commands, searches and the opening of both pages (the sent page on a copy
// whose letters were all sent), and the start of the window.
//   register_bench generate FILE [MAILINGS]   writes the benchmark main.db
//   register_bench measure FILE VELMORA       prints the figures and the RESULT line
//                                             (VELMORA: the client, for the start of the window)
#include "BenchDatabase.h"

#include "client/register/CollectionCommands.h"
#include "client/register/CollectionQueries.h"
#include "client/register/OptionCommands.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterQuery.h"
#include "client/register/RegisterTotals.h"
#include "client/service/ServiceSettingsValues.h"
#include "client/store/Database.h"
#include "client/store/Transaction.h"
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"
#include "platform/MemoryTuning.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int runs = 3;
// The heaviest sort key: the recipient, case-insensitive.
constexpr RegisterSort benchSort{2, false};

const RegisterLoadInput loadInput{
    RegisterPage::ReadyToSend, {QDate(2000, 1, 1), QDate(2025, 12, 31), {}}, QDate(2025, 7, 1)};

// A price list like the service's, in euro cents.
ServiceSettingsValues priceList() {
    ServiceSettingsValues values;
    const char* const prices[][2] = {
        {"vat", "19"},        {"fpage", "39.5"},         {"pagebw", "6.2"},         {"page4c", "11.9"},
        {"pagefi", "1.4"},    {"pagefic", "1.1"},        {"c4envelope", "29"},      {"paymentform", "12"},
        {"postage1", "85"},   {"postage2", "100"},       {"postage3", "160"},       {"postage4", "275"},
        {"postage5", "650"},  {"wpostage1", "110"},      {"wpostage2", "170"},      {"wpostage3", "370"},
        {"wpostage4", "700"}, {"certifiedmail1", "235"}, {"certifiedmail2", "265"}, {"wcertifiedmail2", "350"}};
    for (const auto& price : prices) values.set(price[0], price[1]);
    values.set("postagevat", "0");
    return values;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The query with its parameters set as literals, for the shell.
QByteArray shellScript() {
    const RegisterSearch& search = loadInput.search;
    return QStringLiteral(
               ".parameter set :RegisterSearchFromDate \"'%1'\"\n"
               ".parameter set :RegisterSearchToDate \"'%2T23:59:59'\"\n%3;\n")
        .arg(search.from.toString(Qt::ISODate), search.to.toString(Qt::ISODate),
             registerQueryText(loadInput.page, search))
        .toUtf8();
}

double shellSeconds(const QString& file, const QByteArray& script) {
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    shell.start("sqlite3", {"-batch", file});
    shell.write(script);
    shell.closeWriteChannel();
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", shell.readAllStandardError().constData());
        std::exit(1);
    }
    return timer.nsecsElapsed() / 1e9;
}

struct Load {
    double seconds = 0;
    int rows = 0;
    double rowsMb = 0;
};

Load registerLoad(const QString& file, const ServiceSettingsValues& settings) {
    RegisterModel model;
    model.setSortState(benchSort);
    const size_t heapBefore = mallinfo2().uordblks;
    Load load;
    {
        Database database(file);
        QElapsedTimer timer;
        timer.start();
        model.load(database, loadInput, settings);
        load.seconds = timer.nsecsElapsed() / 1e9;
    }
    // The connection is closed: what the heap holds beyond the start are the rows.
    load.rows = model.rowCount();
    load.rowsMb = double(mallinfo2().uordblks - heapBefore) / (1024 * 1024);
    return load;
}

// A bulk change of duplex on every row (as if all were checked) with its
// corrections, and the reload that follows it, on a copy of the file.
double bulkChangeSeconds(const QString& file, const ServiceSettingsValues& settings, int value) {
    Database database(file);
    RegisterModel model;
    model.setSortState(benchSort);
    model.load(database, loadInput, settings);
    QList<RegisterRow> rows;
    for (int position = 0; position < model.rowCount(); ++position) rows << model.row(position);
    QElapsedTimer timer;
    timer.start();
    OptionCommands::changeCheckedMailings(database, rows, BulkColumn::Duplex, value);
    model.load(database, loadInput, settings);
    return timer.nsecsElapsed() / 1e9;
}

// Combining 2,000 pairs of letters, each in its own savepoint as "combine all"
// does, and the reload that follows, on a copy of the file.
double combineSeconds(const QString& file, const ServiceSettingsValues& settings) {
    constexpr int groups = 2000;
    Database database(file);
    RegisterModel model;
    model.setSortState(benchSort);
    model.load(database, loadInput, settings);
    // Pairs of single letters of a few pages to the same region, so that every
    // pair can be combined.
    QList<CollectionGroup> pairs;
    std::map<int, qint32> waiting;  // by region: a letter waiting for its partner
    for (int position = 0; position < model.rowCount() && pairs.size() < groups; ++position) {
        const RegisterRow& row = model.row(position);
        if (row.isCollection || row.pageCount > 4) continue;
        const auto partner = waiting.find(row.region);
        if (partner == waiting.end()) {
            waiting[row.region] = row.id;
            continue;
        }
        CollectionGroup pair = lettersWithIds(database, loadInput.search, {partner->second, row.id});
        waiting.erase(partner);
        if (pair.size() == 2) pairs << pair;
    }
    QElapsedTimer timer;
    timer.start();
    int combined = 0;
    inTransaction(database, [&] {
        for (const CollectionGroup& pair : pairs)
            combined += CollectionCommands::combineGroup(database, pair).combined ? 1 : 0;
    });
    model.load(database, loadInput, settings);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (combined != pairs.size()) {
        std::fprintf(stderr, "only %d of %lld pairs were combined\n", combined, qlonglong(pairs.size()));
        std::exit(1);
    }
    return seconds;
}

// A load of the model with its totals, as the window runs it.
double loadWithTotalsSeconds(RegisterModel& model, Database& database, const RegisterLoadInput& input,
                             const ServiceSettingsValues& settings) {
    QElapsedTimer timer;
    timer.start();
    model.load(database, input, settings);
    const RegisterTotals totals = computeTotals(model);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return totals.gross.isEmpty() ? 0 : seconds;
}

// Opening the page as the window does it: the rows, sorted, and their totals.
double openSeconds(const QString& file, const ServiceSettingsValues& settings, const RegisterLoadInput& input) {
    Database database(file);
    RegisterModel model;
    model.setSortState(benchSort);
    return loadWithTotalsSeconds(model, database, input, settings);
}

// A keystroke in the search field, or a change of the first day, on the page
// as the window has it open: the page loaded again with the new search.
double searchSeconds(const QString& file, const ServiceSettingsValues& settings, const RegisterLoadInput& input,
                     const RegisterSearch& search) {
    Database database(file);
    RegisterModel model;
    model.setSortState(benchSort);
    model.load(database, input, settings);
    RegisterLoadInput searched = input;
    searched.search = search;
    return loadWithTotalsSeconds(model, database, searched, settings);
}

// A jump of the grid to another place of the page: every cell of a screen of
// 40 rows, which the model fetches from the file; the median over 20 places.
double screenSeconds(const QString& file, const ServiceSettingsValues& settings, const RegisterLoadInput& input) {
    Database database(file);
    RegisterModel model;
    model.setSortState(benchSort);
    model.load(database, input, settings);
    constexpr int screenRows = 40;
    constexpr int places = 20;
    std::vector<double> times;
    for (int place = 1; place <= places && model.rowCount() > screenRows; ++place) {
        const int first = int(qint64(model.rowCount() - screenRows) * place / places);
        QElapsedTimer timer;
        timer.start();
        for (int row = first; row < first + screenRows; ++row)
            for (int column = 0; column < model.columnCount(); ++column) model.index(row, column).data();
        times.push_back(timer.nsecsElapsed() / 1e9);
    }
    return times.empty() ? 0 : median(times);
}

// The medians of opening a page, a search keystroke and a change of the first day.
struct PageFigures {
    double open = 0;
    double search = 0;
    double laterDays = 0;
};

PageFigures pageFigures(const QString& file, const ServiceSettingsValues& settings, RegisterPage page) {
    RegisterLoadInput input = loadInput;
    input.page = page;
    RegisterSearch textSearch = loadInput.search;
    textSearch.text = QStringLiteral("Vertrag*Mahnung");
    RegisterSearch laterDays = loadInput.search;
    laterDays.from = QDate(2025, 1, 1);
    std::vector<double> openTimes, searchTimes, dateTimes;
    for (int run = 1; run <= runs; ++run) {
        openTimes.push_back(openSeconds(file, settings, input));
        searchTimes.push_back(searchSeconds(file, settings, input, textSearch));
        dateTimes.push_back(searchSeconds(file, settings, input, laterDays));
    }
    return {median(openTimes), median(searchTimes), median(dateTimes)};
}

// The file with every letter sent on the day it was added, with its prices
// stored, as an office's register looks after years: the sent page lists them all.
void sendEveryLetter(const QString& file) {
    Database database(file);
    database.execute(
        "UPDATE Mailings SET SentDateTime = AddDateTime, Production = 39.5 + 6.2 * PageCount, "
        "Postage = CASE WHEN Region > 1 THEN 110 ELSE 85 END");
}

// Single commands as the window runs them, on a copy of the file: a click on
// the colour cell of one row, its row read again, the totals computed anew.
std::vector<double> singleCommandSeconds(const QString& file, const ServiceSettingsValues& settings) {
    Database database(file);
    RegisterModel model;
    model.setSortState(benchSort);
    model.load(database, loadInput, settings);
    std::vector<double> times;
    for (int run = 0; run < 7; ++run) {
        const RegisterRow row = model.row(model.rowCount() * run / 7);
        QElapsedTimer timer;
        timer.start();
        OptionCommands::toggleColour(database, row);
        model.refreshMailings(database, loadInput, settings, {row.id});
        computeTotals(model);
        times.push_back(timer.nsecsElapsed() / 1e9);
    }
    return times;
}

// A program folder and a data folder of their own for `velmora`, with a copy
// of the file as its main.db and the generator's cost centres defined (so
// that the start clears none of them).
class ClientFolders {
public:
    ClientFolders(const QString& file, const QString& client) {
        QDir().mkpath(program() + "/res");
        QDir().mkpath(appData());
        QDir().mkpath(folder.filePath("common"));
        QDir().mkpath(folder.filePath("runtime"));
        QFile::setPermissions(folder.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString built = QFileInfo(client).absolutePath();
        for (const QFileInfo& entry : QDir(built + "/res").entryInfoList(QDir::Files))
            QFile::copy(entry.filePath(), program() + "/res/" + entry.fileName());
        QFile::copy(client, program() + "/velmora");
        QFile::setPermissions(program() + "/velmora", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        copied = QFile::copy(file, appData() + "/main.db");
        profile::writeString(appData() + "/Velmora.ini", "userdata", "costcentre",
                             costcentres::toStoredValue(benchCostCentres()));
    }

    bool ready() const { return copied; }
    QString program() const { return folder.filePath("program"); }
    QString appData() const { return folder.filePath("appdata/velmora/sandbox"); }
    QString path(const QString& name) const { return folder.filePath(name); }

private:
    QTemporaryDir folder;
    bool copied = false;
};

// The start of the window: from starting `velmora` (offscreen) to the
// register shown with its totals, which the client marks with the file it is
// given. The first start of a run finds a file the program never closed and
// checks it whole; the median is that of the starts after a close.
double startupSeconds(const ClientFolders& folders) {
    const QString mark = folders.path("shown");
    QFile::remove(mark);
    QProcess velmora;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VELMORA_APPDATA_ROOT", folders.path("appdata"));
    environment.insert("VELMORA_COMMON_APPDATA_ROOT", folders.path("common"));
    environment.insert("XDG_RUNTIME_DIR", folders.path("runtime"));
    environment.insert("VELMORA_REGISTER_SHOWN_MARK", mark);
    velmora.setProcessEnvironment(environment);
    velmora.setStandardOutputFile(QProcess::nullDevice());
    velmora.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    velmora.start(folders.program() + "/velmora", {});
    while (!QFile::exists(mark) && timer.elapsed() < 600000 && velmora.state() != QProcess::NotRunning)
        QThread::usleep(2000);
    const double seconds = QFile::exists(mark) ? timer.nsecsElapsed() / 1e9 : 0;
    // Ended as a user ends it, so that the next start finds the file as the
    // program left it: a name that changes in its res folder closes the window.
    QFile stop(folders.program() + "/res/.stop");
    if (stop.open(QIODevice::WriteOnly)) stop.close();
    stop.remove();
    if (!velmora.waitForFinished(60000)) {
        velmora.kill();
        velmora.waitForFinished();
    }
    if (seconds == 0) {
        std::fprintf(stderr, "velmora did not show its register\n");
        std::exit(1);
    }
    return seconds;
}

int measure(const QString& file, const QString& client) {
    const ServiceSettingsValues settings = priceList();
    const QByteArray script = shellScript();
    std::vector<double> loadTimes, shellTimes;
    Load load;
    // Interleaved, so that a slow spell of a shared machine falls on both.
    for (int run = 1; run <= runs; ++run) {
        shellTimes.push_back(shellSeconds(file, script));
        load = registerLoad(file, settings);
        loadTimes.push_back(load.seconds);
        std::printf("run %d: register load %.3f s, sqlite3 shell %.3f s\n", run, load.seconds, shellTimes.back());
    }
    const QString copy = file + ".bulk";
    QFile::remove(copy);
    if (!QFile::copy(file, copy)) return 1;
    std::vector<double> bulkTimes;
    for (int run = 1; run <= runs; ++run) {
        bulkTimes.push_back(bulkChangeSeconds(copy, settings, run % 2));
        std::printf("run %d: bulk duplex change and reload %.3f s\n", run, bulkTimes.back());
    }
    QFile::remove(copy);
    if (!QFile::copy(file, copy)) return 1;
    const double combineTime = combineSeconds(copy, settings);
    std::printf("combine of 2000 pairs and reload %.3f s\n", combineTime);
    QFile::remove(copy);
    if (!QFile::copy(file, copy)) return 1;
    const double singleTime = median(singleCommandSeconds(copy, settings));
    std::printf("median single colour click with its row read again and the totals %.1f ms\n", singleTime * 1000);
    QFile::remove(copy);
    const PageFigures ready = pageFigures(file, settings, RegisterPage::ReadyToSend);
    const double screenTime = screenSeconds(file, settings, loadInput);
    if (!QFile::copy(file, copy)) return 1;
    sendEveryLetter(copy);
    const PageFigures sent = pageFigures(copy, settings, RegisterPage::Sent);
    QFile::remove(copy);
    std::vector<double> startupTimes;
    const ClientFolders clientFolders(file, client);
    if (!clientFolders.ready()) return 1;
    for (int run = 1; run <= runs; ++run) {
        startupTimes.push_back(startupSeconds(clientFolders));
        std::printf("run %d: start of the window up to the register with its totals %.3f s\n", run,
                    startupTimes.back());
    }
    for (const auto& [name, figures] :
         {std::pair{"ready-to-send page", ready}, std::pair{"sent page (every letter sent)", sent}})
        std::printf(
            "%s: median open with its totals %.3f s, median search keystroke %.1f ms, median change of the "
            "first day %.1f ms\n",
            name, figures.open, figures.search * 1000, figures.laterDays * 1000);
    std::printf("median jump of the grid to another place, a screen of rows fetched and shown: %.1f ms\n",
                screenTime * 1000);
    const double bulkRatio = median(bulkTimes) / median(loadTimes);
    const double combineRatio = combineTime / median(loadTimes);
    const double ratio = median(loadTimes) / median(shellTimes);
    std::printf("rows: %d, rows memory: %.1f MB (%.0f bytes per row)\n", load.rows, load.rowsMb,
                load.rowsMb * 1024 * 1024 / std::max(load.rows, 1));
    std::printf("median register load %.3f s, median sqlite3 shell %.3f s\n", median(loadTimes), median(shellTimes));
    std::printf("median bulk change and reload %.3f s\n", median(bulkTimes));
    std::printf(
        "RESULT ratio=%.2f rows_mb=%.1f bulk_ratio=%.2f combine_ratio=%.2f open_s=%.3f search_ms=%.1f date_ms=%.1f "
        "sent_open_s=%.3f sent_search_ms=%.1f sent_date_ms=%.1f screen_ms=%.1f single_ms=%.1f single_ratio=%.3f "
        "startup_ratio=%.2f\n",
        ratio, load.rowsMb, bulkRatio, combineRatio, ready.open, ready.search * 1000, ready.laterDays * 1000, sent.open,
        sent.search * 1000, sent.laterDays * 1000, screenTime * 1000, singleTime * 1000, singleTime / median(loadTimes),
        median(startupTimes) / median(loadTimes));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // As the client does at its start.
    platform::tuneMemoryAllocator();
    const QStringList arguments = application.arguments();
    if (arguments.size() >= 3 && arguments[1] == "generate") {
        const int mailings = arguments.size() >= 4 ? arguments[3].toInt() : 100000;
        generateBenchDatabase(arguments[2], mailings);
        return 0;
    }
    if (arguments.size() == 4 && arguments[1] == "measure") return measure(arguments[2], arguments[3]);
    std::fprintf(stderr, "usage: register_bench generate FILE [MAILINGS] | register_bench measure FILE VELMORA\n");
    return 1;
}
