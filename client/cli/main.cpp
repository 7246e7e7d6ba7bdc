// velmora-cli: the client's operations without a window, for automation,
// benchmarks and checks. It works on the same installation, data folder and
// main.db as the client and may run beside it.
#include "client/base/Localisation.h"
#include "client/cli/CancelCommand.h"
#include "client/cli/CliHost.h"
#include "client/cli/CliOutput.h"
#include "client/cli/CopyCommands.h"
#include "client/cli/LoginCommands.h"
#include "client/cli/MailingJson.h"
#include "client/cli/RegisterCommands.h"
#include "client/cli/SyncCommand.h"
#include "client/cli/UploadCommand.h"
#include "client/intake/LetterOptionDefaults.h"
#include "client/intake/LetterSplitter.h"
#include "client/operations/Installation.h"
#include "client/recognition/CountryList.h"
#include "client/store/MigrationProgress.h"
#include "common/InformationRequest.h"
#include "common/ProfileFile.h"
#include "platform/MemoryTuning.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

// SIGINT and SIGTERM stop a running split: it stores nothing of the job, which
// stays pending, and the program exits with 128 + the signal number. They end
// an upload after the letter in flight, the same way.
std::atomic<LetterSplitter*> runningSplitter = nullptr;
// Zero while no stop was asked for, afterwards the number of the last signal received. Nothing
// sets it back, so code running after the work can still tell that it was stopped. The type is one
// that a signal handler may write.
volatile std::sig_atomic_t stopSignal = 0;

// Runs inside a signal handler, so it only stores a number and sets a flag; no output, locking or
// allocation belongs here. Without a registered splitter only the number is kept, and upload,
// cancel and the copy commands poll it through the function in their context.
extern "C" void stopRunningSplit(int signal) {
    stopSignal = signal;
    // requestStop() only sets a lock-free atomic flag, which a signal handler may do.
    if (LetterSplitter* splitter = runningSplitter.load()) splitter->requestStop();
}

// Called only by the commands that can stop in an orderly way. The others keep the system's
// default, where either signal simply ends the process.
void handleStopSignals() {
    // The empty braces also clear sa_flags: the handler stays installed after its first call, so a
    // second signal does not kill the process, and interruptible system calls may return early
    // with EINTR.
    struct sigaction action {};
    action.sa_handler = stopRunningSplit;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

// Output is UTF-8 whatever the locale, unlike the messages on standard error. Each line is flushed
// at once because standard output into a pipe is block-buffered, and a reader would otherwise see
// nothing until the buffer fills or the program ends.
void print(const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Writes to standard error, which leaves standard output to the JSON answers. It hands the code
// back so that a caller can report and leave in one statement.
int fail(const QString& message, int code = cli::exitUsage) {
    std::fprintf(stderr, "velmora-cli: %s\n", message.toLocal8Bit().constData());
    return code;
}

// openRegister() requires a progress receiver even where there is no window. This one discards
// every step, so nothing mixes with the answer lines.
class SilentProgress : public MigrationProgress {
    void begin(const QString&) override {}
    void setValue(int) override {}
    void setText(const QString&) override {}
    void end() override {}
};

// Checks the options, builds the settings a user would have chosen in the window, runs the
// splitter and prints the stored mailings. Unlike the other command functions that take arguments,
// it receives the list with the command name still at index 0, hence the size of 2 for one job
// file.
int split(const QCommandLineParser& options, const QStringList& arguments, Installation& installation) {
    if (arguments.size() != 2) return fail("split needs exactly one job file");
    bool ok = false;
    // toInt() gives 0 for text that is no number, and 0 is a valid mode, so ok has to be tested as
    // well: "--mode abc" is refused instead of running as mode 0.
    const int mode = options.value("mode").toInt(&ok);
    if (!ok || mode < 0 || mode > 3) return fail("--mode must be 0, 1, 2 or 3");
    // Checked in every mode, not just mode 3. Without the option the parser's default of 1 passes.
    const int pages = options.value("pages").toInt(&ok);
    if (!ok || pages < 1 || pages > 392) return fail("--pages must lie between 1 and 392");

    const FolderLayout& folders = installation.folders();
    // The options not given are those the window would offer.
    const LetterOptionDefaults defaults = LetterOptionDefaults::load(folders.velmoraIni());
    // A given option wins over the stored default in both directions: "--color 0" turns colour off
    // even where the default is on. The fallback counts only when the option is missing.
    const auto flag = [&](const char* name, bool fallback) {
        return options.isSet(name) ? options.value(name) == "1" : fallback;
    };
    WizardSnapshot snapshot;
    snapshot.colour = flag("color", defaults.colour);
    snapshot.duplex = flag("duplex", defaults.duplex);
    snapshot.c4 = flag("c4", defaults.c4);
    // Relative paths are resolved against the folder the command was started in, and the snapshot
    // carries full paths from here on. The order on the command line is kept.
    for (const QString& attachment : options.values("attach"))
        snapshot.attachments << QFileInfo(attachment).absoluteFilePath();
    const QString costCentre = options.value("cost-centre");
    // The word "Ohne", in upper or lower case, means no cost centre: the snapshot's field then
    // keeps its initial value.
    if (costCentre.compare("Ohne", Qt::CaseInsensitive) != 0) snapshot.costCentre = costCentre;
    // split has no option for the stationery, so each letter starts with this name; "set ID paper
    // VALUE" is the way to change it afterwards.
    snapshot.paperName = QStringLiteral("Ohne");
    // As in the client: the latest processing date of the stored settings document.
    snapshot.latestProcessingDate = installation.storedServiceSettings().latestProcessingDate;

    // Has to come before the environment is built below, which takes the loaded list. A failure is
    // answered in the same shape as a refused split, with an empty recipient, so a caller parses
    // one format.
    if (QString error; !EnsureCountryList(folders.programFolder, folders.appDataFolder, &error)) {
        print(QStringLiteral(R"({"error":%1, "recipient":""})").arg(jsonString(error)));
        return cli::exitRefused;
    }

    SplitJob job;
    job.jobFile = QFileInfo(arguments[1]).absoluteFilePath();
    // The cast is valid only because mode was limited to 0 to 3 above; a new mode needs that check
    // widened too.
    job.mode = RecognitionMode(mode);
    job.pagesPerLetter = pages;
    job.tempFolder = folders.tempFolder;
    const SplitEnvironment environment{folders.mainDb(), installation.provider().softwareName,
                                       installation.provider().addressPattern, loadedCountryList()};
    // The optional keeps "no password given" apart from an empty password: without --password it
    // holds nothing, with an empty value it holds an empty string.
    CliHost host(snapshot, options.isSet("password") ? std::optional(options.value("password")) : std::nullopt);
    LetterSplitter splitter(job, environment, host);
    // The pointer is set before the handlers are installed. The other way round, a signal between
    // the two steps would be recorded but not reach the splitter, and the split would run to its
    // end.
    runningSplitter = &splitter;
    handleStopSignals();
    const bool stored = splitter.run();
    // Cleared before the splitter is destroyed at the end of this function; the handler stays
    // installed, and a late signal would otherwise call into a dead object.
    runningSplitter = nullptr;
    // Only an unstored job counts as stopped. If the signal came too late and the letters are
    // stored, the split reports success. SIGINT (2) gives exit code 130, SIGTERM (15) gives 143.
    if (!stored && stopSignal) return fail(QStringLiteral("stopped by signal %1").arg(stopSignal), 128 + stopSignal);
    if (!stored) {
        // The host's report is preferred because it also names the recipient; without one, the
        // last notice has to explain the refusal.
        const QString message = host.report() ? host.report()->message : host.lastNotice();
        const QString recipient = host.report() ? host.report()->recipientText : QString();
        // Both values go into one arg() call, which replaces them in a single pass. With two
        // chained calls, a "%2" inside the message would be taken for the second placeholder.
        print(QStringLiteral(R"({"error":%1, "recipient":%2})").arg(jsonString(message), jsonString(recipient)));
        return cli::exitRefused;
    }
    // The lines are read back from the database by id, so they show what was stored, and they
    // appear only once the whole job is done.
    for (const QString& line : mailingJsonLines(installation.database(), splitter.storedMailingIds())) print(line);
    return 0;
}

// The register page as the client shows it, priced from the stored settings document.
int list(const QCommandLineParser& options, Installation& installation) {
    Database& database = installation.database();
    RegisterLoadInput input;
    input.page = options.isSet("sent") ? RegisterPage::Sent : RegisterPage::ReadyToSend;
    for (const QString& line :
         registerJsonLines(database, listRegisterRows(database, input, installation.storedServiceSettings())))
        print(line);
    return 0;
}

// The register commands, on the prices of the stored settings document.
int registerCommand(const QCommandLineParser& options, const QString& command, QStringList arguments,
                    Installation& installation) {
    // The parser has removed the options from the positional arguments, but the register commands
    // expect these flags at the front of their list. "set --checked color 1" arrives as "color",
    // "1" and becomes "--checked", "color", "1".
    for (const char* flag : {"checked", "all", "none", "auto"})
        if (options.isSet(flag)) arguments.prepend(QStringLiteral("--") + flag);
    const ServiceSettingsValues settings = installation.storedServiceSettings();
    const RegisterCommandContext context{installation.database(), settings, print};
    // Starting from the usage code means that a command matching none of the lines below ends in
    // the same message as one that rejects its arguments.
    int code = cli::exitUsage;
    if (command == "check") code = checkCommand(context, arguments);
    if (command == "set") code = setCommand(context, arguments);
    if (command == "delete") code = deleteCommand(context, arguments);
    if (command == "totals") code = totalsCommand(context);
    if (command == "combine") code = combineCommand(context, arguments);
    if (command == "separate") code = separateCommand(context, arguments);
    return code == cli::exitUsage ? fail("bad arguments for " + command) : code;
}

// upload and cancel: the letters and their orders at the service.
int serviceCommand(const QCommandLineParser& options, const QString& command, QStringList arguments,
                   Installation& installation, const QStringList& notices) {
    if (options.isSet("checked")) arguments.prepend(QStringLiteral("--checked"));
    // Appended, while --checked goes to the front: "upload 7 9 --no-retry" is passed on as "7",
    // "9", "--no-retry".
    if (options.isSet("no-retry")) arguments.append(QStringLiteral("--no-retry"));
    const ServiceCommandContext context{installation, print, [] { return stopSignal != 0; }, notices};
    handleStopSignals();
    const int code = command == "upload" ? uploadCommand(context, arguments) : cancelCommand(context, arguments);
    // A signal takes precedence over whatever the command returned, even success. This differs
    // from split, where a job already stored still exits with 0.
    if (stopSignal) return fail(QStringLiteral("stopped by signal %1").arg(stopSignal), 128 + stopSignal);
    return code == cli::exitUsage ? fail("bad arguments for " + command) : code;
}

// compose, export and print: copies of stored letters.
int copyCommand(const QCommandLineParser& options, const QString& command, QStringList arguments,
                Installation& installation) {
    if (options.isSet("checked")) arguments.prepend(QStringLiteral("--checked"));
    // The function lets a command ask between its steps whether a signal has arrived; no splitter
    // is registered here, so the handler has nothing else to notify.
    const CopyCommandContext context{installation, print, [] { return stopSignal != 0; },
                                     options.isSet("sent") ? RegisterPage::Sent : RegisterPage::ReadyToSend};
    handleStopSignals();
    int code = cli::exitUsage;
    if (command == "compose")
        code = composeCommand(context, arguments, options.value("version"), options.value("output"));
    if (command == "export") code = exportCommand(context, arguments);
    if (command == "print") code = printCommand(context, arguments, options.value("printer"));
    if (stopSignal) return fail(QStringLiteral("stopped by signal %1").arg(stopSignal), 128 + stopSignal);
    return code == cli::exitUsage ? fail("bad arguments for " + command) : code;
}

// The user's agreement to a repair of main.db is this command.
int repair(Installation& installation) {
    const RegisterRepair repair = installation.repairRegister();
    const QString report = Installation::repairReport(repair);
    // Only Failed is a refusal. When the result is neither Failed nor Repaired, the answer says
    // "repaired": false and the exit code is still 0.
    if (repair.result == RegisterRepair::Result::Failed)
        return cli::refused(print, {{"error", report}, {"copy", repair.keptCopy}});
    print(cli::compact({{"repaired", repair.result == RegisterRepair::Result::Repaired},
                        {"copy", repair.keptCopy},
                        {"rows", repair.rowsCopied},
                        {"unreadable", repair.unreadableParts},
                        {"message", report}}));
    return 0;
}

}  // namespace

// The order matters: information requests first, then the options, the installation, the commands
// that work without the register, and last the opening of the register for those that need it.
int main(int argc, char* argv[]) {
    // --version alone; with a command it is compose's option, and --help is the parser's.
    if (const std::optional<int> answered = program::answerInformationRequest(argc, argv, "velmora-cli", nullptr))
        return *answered;
    platform::tuneMemoryAllocator();
    // The core application needs no display, so the program also runs on a server or in a
    // scheduled job. It must exist before the parser processes its arguments.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "velmora-cli split JOB --mode 0|1|2|3 [options]   split an intake job into stored mailings\n"
        "velmora-cli list [--sent]                        list the mailings of a register page\n"
        "velmora-cli check ID...|--all|--none            mark mailings\n"
        "velmora-cli set ID|--checked OPTION VALUE        change an option (region, certified, payment, color,\n"
        "                                                 duplex, c4, paper, costcentre, processdate)\n"
        "velmora-cli delete ID...|--checked               delete mailings\n"
        "velmora-cli totals                               the totals of the checked mailings\n"
        "velmora-cli sync [--ca-bundle FILE]              exchange the settings with the service (balance, prices)\n"
        "velmora-cli combine ID...|--checked|--auto       combine letters to one recipient into one envelope\n"
        "velmora-cli separate ID...|--checked             separate collections into single letters\n"
        "velmora-cli upload [--checked|ID...] [--no-retry] [--ca-bundle FILE]  send mailings to the service\n"
        "velmora-cli cancel ID [--ca-bundle FILE]         cancel the order of a mailing sent in the last 15 minutes\n"
        "velmora-cli compose ID --version preview|upload|export|print -o FILE  one version of a letter as a PDF\n"
        "velmora-cli export ID...|--checked [--sent] DIR  the file export copies of letters into a folder\n"
        "velmora-cli print ID...|--checked [--sent] [--printer NAME]  printed copies of letters\n"
        "velmora-cli login USER [--password-in-file]      store the login data (the password from standard input)\n"
        "velmora-cli logout                               remove the stored login data\n"
        "velmora-cli repair                               repair a damaged main.db (a copy of it stays beside it)\n"
        "velmora-cli --version                            the version");
    parser.addHelpOption();
    parser.addPositionalArgument("command",
                                 "split, list, check, set, delete, totals, sync, combine, separate, upload, "
                                 "cancel, compose, export, print, login, logout or repair");
    // One set of options serves all commands, and each reads those it knows. mode and pages have
    // defaults, so their values can be parsed unconditionally; color, duplex and c4 have none,
    // because split must see that they are missing to use the stored default.
    parser.addOptions({
        {"mode", "Recognition mode: 0 all in one letter, 1 automatic, 2 separator pages, 3 fixed page count.", "mode",
         "0"},
        {"pages", "Pages per letter in mode 3.", "count", "1"},
        {"attach", "A PDF file appended to every letter (repeatable).", "pdf"},
        {"color", "Colour printing, 0 or 1.", "flag"},
        {"duplex", "Two-sided printing, 0 or 1.", "flag"},
        {"c4", "C4 envelope, 0 or 1.", "flag"},
        {"cost-centre", "Cost centre stored with every letter.", "name"},
        {"password", "Password of a protected PDF.", "password"},
        {"sent", "list, export, print: the transferred mailings."},
        {"checked", "set, delete, combine, separate, upload, export, print: all checked mailings."},
        {"all", "check: every mailing of the ready-to-send page."},
        {"none", "check: no mailing."},
        {"ca-bundle",
         "sync, upload, cancel: trusted root certificates (PEM) instead of the provider's or the system's.", "file"},
        {"auto", "combine: the letters of every recipient who has several."},
        {"version", "compose: preview, upload, export or print.", "version"},
        {{"o", "output"}, "compose: the PDF file to write.", "file"},
        {"printer", "print: the printer (a CUPS queue).", "name"},
        {"no-retry", "upload: give up after the first failed try instead of retrying after pauses."},
        {"password-in-file", "login: where no keyring answers, keep the password in Velmora.ini (it only hides it)."},
    });
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // declared above.
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return fail(
            "a command is needed: split, list, check, set, delete, totals, sync, combine, separate, upload, "
            "cancel, compose, export, print, login, logout or repair");

    // Notices go to standard error; the upload also reports them in its answer.
    QStringList notices;
    // The callback holds a reference to notices, so the list is declared first and outlives the
    // installation.
    Installation installation({[&notices](const QString& text) {
                                   notices << text;
                                   std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
                               },
                               parser.value("ca-bundle")});
    if (const Outcome opened = installation.open(); !opened) return cli::refused(print, {{"error", opened.message()}});
    try {
        // Options are not counted in arguments, so a size of 1 means the command name alone; "sync
        // --ca-bundle FILE" passes.
        if (arguments[0] == "sync") {
            if (arguments.size() != 1) return fail("sync takes no arguments");
            return syncCommand(installation, print);
        }
        if (arguments[0] == "login") {
            // The name is the only argument besides the command. The password is read from
            // standard input, so one typed after the name is refused here.
            if (arguments.size() != 2) return fail("login takes the login name");
            return loginCommand(installation, arguments[1], parser.isSet("password-in-file"), stdin, print);
        }
        if (arguments[0] == "logout") {
            if (arguments.size() != 1) return fail("logout takes no arguments");
            return logoutCommand(installation, print);
        }
        // Has to stay ahead of openRegister(): a damaged main.db is refused there, and the repair
        // could then not be reached.
        if (arguments[0] == "repair") {
            if (arguments.size() != 1) return fail("repair takes no arguments");
            return repair(installation);
        }
        SilentProgress progress;
        if (const Installation::RegisterOpening opening = installation.openRegister(progress); !opening.outcome) {
            QJsonObject answer{{"error", opening.outcome.message()}, {"file", installation.folders().mainDb()}};
            // Present only for damage that a repair may cure, so a script can tell it from other
            // failures by this key and run the command it holds.
            if (opening.damaged) answer.insert("repair", "velmora-cli repair");
            return cli::refused(print, answer);
        }
        if (arguments[0] == "split") return split(parser, arguments, installation);
        if (arguments[0] == "list") return list(parser, installation);
        if (arguments[0] == "upload" || arguments[0] == "cancel")
            return serviceCommand(parser, arguments[0], arguments.mid(1), installation, notices);
        if (QStringList{"check", "set", "delete", "totals", "combine", "separate"}.contains(arguments[0]))
            return registerCommand(parser, arguments[0], arguments.mid(1), installation);
        if (QStringList{"compose", "export", "print"}.contains(arguments[0]))
            return copyCommand(parser, arguments[0], arguments.mid(1), installation);
        // Reached only after the register was opened, so with an unusable main.db even a mistyped
        // command gets the register's error instead.
        return fail("unknown command " + arguments[0]);
    } catch (const profile::WriteError& e) {
        // Velmora.ini could not be written (a full disk, a read-only folder): said as the window says it.
        return cli::refused(
            print,
            {{"error", Localisation::format("client_error_settings_not_saved", {installation.folders().velmoraIni()})},
             {"detail", QString::fromStdString(e.what())}});
    } catch (const std::exception& e) {
        // A failure of the store or the file system below a command, as every refusal: a JSON line and exit 2.
        return cli::refused(print, {{"error", QString::fromStdString(e.what())}});
    }
}
