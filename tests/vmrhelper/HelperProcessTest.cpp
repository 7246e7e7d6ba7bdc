// The spool helper as the session runs it: real helper processes on a copy of
// the program folder, real spool and intake folders below a temporary folder,
// and a start probe in place of the client and printsmith.
#include "common/FolderLayout.h"

#include "ProcessTestSupport.h"
#include "TestFolders.h"
#include "service/ScopedEnvironment.h"
#include "support/PrivateSessionBus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(content);
}

// A file whose name is any bytes, valid UTF-8 or not: folder is text, name bytes.
void writeRawFile(const QString& folder, const QByteArray& name, const QByteArray& content) {
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder) + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
}

mode_t modeOf(const QString& path) {
    struct stat status;
    return ::lstat(qPrintable(path), &status) == 0 ? status.st_mode & 07777 : 0;
}

uid_t ownerOf(const QString& path) {
    struct stat status;
    return ::lstat(qPrintable(path), &status) == 0 ? status.st_uid : uid_t(-1);
}

// A user account of the machine the tests can run a helper as.
struct Account {
    QString name;
    uid_t uid = 0;
    gid_t gid = 0;

    static std::optional<Account> named(const char* name) {
        const passwd* entry = ::getpwnam(name);
        if (!entry) return std::nullopt;
        return Account{QString::fromLocal8Bit(entry->pw_name), entry->pw_uid, entry->pw_gid};
    }
};

// Every entry of the folder, hidden ones and special files included, sorted.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Public: the parameter tables of the derived tests prepare through it.
class HelperProcessTest : public ::testing::Test {
public:
    TestFolders folders;
    QString programFolder = folders.path("program") + '/';
    std::vector<std::unique_ptr<QProcess>> helpers;
    std::optional<QTemporaryDir> otherFileSystem;

    void SetUp() override { installProgramFolder(programFolder); }

    void TearDown() override {
        for (auto& helper : helpers) {
            helper->kill();
            helper->waitForFinished();
        }
    }

    static void installProgramFolder(const QString& folder) {
        const QString built = QStringLiteral(VELMORA_PROGRAM_DIR);
        copyFolder(built + "/res", folder + "res");
        copyProgram(built + "/vmrhelper", folder + "vmrhelper");
        copyProgram(START_PROBE, folder + "velmora");
        copyProgram(START_PROBE, folder + "printsmith");
    }

    // Computed on use: a test may move a data root before starting the helper.
    FolderLayout layout() const { return FolderLayout::forProvider(programFolder, "sandbox"); }
    QString spoolPs() const { return layout().spoolFolder + "client/ps/"; }
    QString spoolPdf() const { return layout().clientPdfFolder; }
    QString helperLog() const { return layout().appDataFolder + "vmrhelper.log"; }

    QProcess* start(const QStringList& args, const QString& folder = {}) {
        auto helper = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!settlingMs.isEmpty()) environment.insert("VELMORA_SPOOL_SETTLING_MS", settlingMs);
        helper->setProcessEnvironment(environment);
        helper->start((folder.isEmpty() ? programFolder : folder) + "vmrhelper", args);
        EXPECT_TRUE(helper->waitForStarted());
        helpers.push_back(std::move(helper));
        return helpers.back().get();
    }

    // The settling time the helpers get (VELMORA_SPOOL_SETTLING_MS); empty keeps the default.
    QString settlingMs;

    // Tests that run a helper as another user must be root. The program folder
    // and the temporary folder become readable for every user, the spool root
    // is shared as the printer installation makes it (1777).
    bool openFoldersToOtherUsers() {
        if (::geteuid() != 0) return false;
        ::chmod(qPrintable(folders.path()), 0755);
        QDirIterator program(programFolder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (program.hasNext()) ::chmod(qPrintable(program.next()), 0755);
        ::chmod(qPrintable(programFolder), 0755);
        ::chmod(qPrintable(folders.path("common")), 01777);
        return true;
    }

    // The account's own data root and runtime folder below the temporary folder.
    QString appDataRootOf(const Account& account) const { return folders.path("appdata-" + account.name); }
    QString spoolFolderOf(const Account& account) const {
        return layout().spoolRoot + "velmora/sandbox/" + account.name + '/';
    }
    QString intakePsOf(const Account& account) const {
        return appDataRootOf(account) + "/velmora/sandbox/unprocessed/ps/";
    }
    QString helperLogOf(const Account& account) const {
        return appDataRootOf(account) + "/velmora/sandbox/vmrhelper.log";
    }

    // The account's client/ps/ as the printer backend makes it: the user's own.
    QString spoolPsOf(const Account& account) const {
        const QString folder = spoolFolderOf(account) + "client/ps/";
        QDir().mkpath(folder);
        EXPECT_EQ(::chown(qPrintable(folder), account.uid, account.gid), 0);
        return folder;
    }

    // A helper running as the account, which must not be root.
    QProcess* startAs(const Account& account, const QStringList& args) {
        const QString runtime = folders.path("runtime-" + account.name);
        for (const QString& folder : {appDataRootOf(account), runtime}) {
            QDir().mkpath(folder);
            EXPECT_EQ(::chown(qPrintable(folder), account.uid, account.gid), 0);
            ::chmod(qPrintable(folder), 0700);
        }
        auto helper = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VELMORA_APPDATA_ROOT", appDataRootOf(account));
        environment.insert("XDG_RUNTIME_DIR", runtime);
        if (!settlingMs.isEmpty()) environment.insert("VELMORA_SPOOL_SETTLING_MS", settlingMs);
        helper->setProcessEnvironment(environment);
        helper->setChildProcessModifier([account] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 || ::setuid(account.uid) != 0) ::_exit(127);
        });
        helper->start(programFolder + "vmrhelper", args);
        EXPECT_TRUE(helper->waitForStarted());
        helpers.push_back(std::move(helper));
        return helpers.back().get();
    }

    // A "/debug" helper whose watches are all active: its first pass has begun.
    QProcess* startWatchingWithLog() {
        QProcess* helper = start({"/debug"});
        EXPECT_TRUE(waitFor([&] { return readFile(helperLog()).contains("Searching for files"); }))
            << readFile(helperLog()).toStdString();
        return helper;
    }

    // Points the machine-wide root (and so the spool) at a temporary folder on
    // the memory file system, away from the user's data; false when there is none.
    bool moveSpoolToOtherFileSystem() {
        otherFileSystem.emplace("/dev/shm/vmrhelper-test-XXXXXX");
        struct stat spoolRoot, dataRoot;
        if (!otherFileSystem->isValid() || ::stat(qPrintable(otherFileSystem->path()), &spoolRoot) != 0 ||
            ::stat(qPrintable(folders.path("appdata")), &dataRoot) != 0 || spoolRoot.st_dev == dataRoot.st_dev)
            return false;
        setenv("VELMORA_COMMON_APPDATA_ROOT", qPrintable(otherFileSystem->path()), 1);
        return true;
    }

    // The starts the probe recorded, one "<program> <arguments>" per start.
    QStringList starts() const {
        return QString::fromUtf8(readFile(programFolder + "started.txt")).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(HelperProcessTest, FinishedJobIsMovedWhileAnOpenOneWaitsUntilItIsClosed) {
    QDir().mkpath(spoolPs());
    // The printer is still writing this one ...
    QFile open(spoolPs() + "000000000000000open.ps");
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    open.write("%!PS first half\n");
    open.flush();
    // ... and has finished this one.
    writeFile(spoolPs() + "000000000000000done.ps", "%!PS whole job\n");

    start({"/debug"});
    const QString intakePs = layout().intakePsFolder;
    ASSERT_TRUE(waitFor([&] { return QFile::exists(intakePs + "000000000000000done.ps"); }))
        << readFile(helperLog()).toStdString();
    // The pass that took the finished job saw the open one too and left it alone.
    EXPECT_EQ(entries(spoolPs()), QStringList{"000000000000000open.ps"});
    EXPECT_EQ(entries(intakePs), QStringList{"000000000000000done.ps"});
    EXPECT_EQ(readFile(intakePs + "000000000000000done.ps"), "%!PS whole job\n");
    EXPECT_TRUE(waitFor([&] { return starts().contains("velmora -a"); }));

    // Closing a file changes no name in the folder. Wait until a second pass
    // (each logs this line for ps/, then pdf/) has passed the open job over, so
    // that no pending pass can take it and the helper must look again by itself.
    ASSERT_TRUE(waitFor([&] { return readFile(helperLog()).count("files could be renamed") >= 3; }));
    open.write("%!PS second half\n");
    open.close();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(intakePs + "000000000000000open.ps"); }))
        << readFile(helperLog()).toStdString();
    EXPECT_EQ(readFile(intakePs + "000000000000000open.ps"), "%!PS first half\n%!PS second half\n");
    EXPECT_TRUE(entries(spoolPs()).isEmpty());
}

// The spool folder deleted under the running helper is made again and
// watched: a job the printer spools afterwards still arrives.
TEST_F(HelperProcessTest, SpoolFolderDeletedWhileRunningIsWatchedAgain) {
    startWatchingWithLog();
    ASSERT_TRUE(QDir(layout().spoolFolder).removeRecursively());
    ASSERT_TRUE(waitFor([&] { return QDir(layout().spoolFolder + "client").exists(); }))
        << readFile(helperLog()).toStdString();
    QDir().mkpath(spoolPs());
    writeFile(spoolPs() + "000000000000000later.ps", "%!PS after the folder came back\n");
    EXPECT_TRUE(waitFor([&] { return QFile::exists(layout().intakePsFolder + "000000000000000later.ps"); }))
        << readFile(helperLog()).toStdString();
}

TEST_F(HelperProcessTest, JobsArrivingTogetherAreAllMovedWithoutReplacingAWaitingJob) {
    const QString intakePs = layout().intakePsFolder;
    const QString intakePdf = layout().intakePdfFolder;
    writeFile(intakePs + "job.ps", "waiting job");
    QDir().mkpath(spoolPs());
    QDir().mkpath(spoolPdf());
    startWatchingWithLog();

    writeFile(spoolPs() + "job.ps", "new job of the same name");
    writeFile(spoolPs() + "other.ps", "other job");
    writeFile(spoolPdf() + "Scan.PDF", "hot folder file");
    writeFile(spoolPdf() + "notes.txt", "not a job");

    ASSERT_TRUE(waitFor([&] {
        return entries(intakePs) == QStringList{"job (2).ps", "job.ps", "other.ps"} &&
               entries(intakePdf) == QStringList{"Scan.PDF"};
    })) << readFile(helperLog()).toStdString();
    EXPECT_EQ(readFile(intakePs + "job.ps"), "waiting job");
    EXPECT_EQ(readFile(intakePs + "job (2).ps"), "new job of the same name");
    EXPECT_EQ(readFile(intakePs + "other.ps"), "other job");
    EXPECT_TRUE(entries(spoolPs()).isEmpty());
    EXPECT_EQ(entries(spoolPdf()), QStringList{"notes.txt"});
    EXPECT_TRUE(waitFor([&] { return starts().contains("velmora -a"); }));
}

// What a crash leaves: a job claimed but not moved, a claim folder made but
// not filled, and staging folders of moves across file systems, one whose copy
// was complete (its claimed source already deleted) and one cut short (its
// source still claimed). A claim folder and its staging folder share the part
// after the prefix.
TEST_F(HelperProcessTest, LeftoversOfAnInterruptedRunAreCompletedAtStart) {
    const QString intakePs = layout().intakePsFolder;
    const QString intakePdf = layout().intakePdfFolder;
    writeFile(spoolPs() + ".claim-aaaaaa/a.ps", "claimed job");
    QDir().mkpath(spoolPs() + ".claim-dddddd");
    writeFile(intakePs + ".move-bbbbbb/b.ps", "staged whole job");
    writeFile(intakePdf + ".move-cccccc/c.pdf", "staged ha");
    writeFile(spoolPdf() + ".claim-cccccc/c.pdf", "staged half and the rest");

    start({"/debug"});
    ASSERT_TRUE(waitFor([&] {
        return entries(intakePs) == QStringList{"a.ps", "b.ps"} && entries(intakePdf) == QStringList{"c.pdf"} &&
               entries(spoolPs()).isEmpty() && entries(spoolPdf()).isEmpty();
    })) << readFile(helperLog()).toStdString();
    EXPECT_EQ(readFile(intakePs + "a.ps"), "claimed job");
    EXPECT_EQ(readFile(intakePs + "b.ps"), "staged whole job");
    EXPECT_EQ(readFile(intakePdf + "c.pdf"), "staged half and the rest");
    EXPECT_TRUE(waitFor([&] { return starts().contains("velmora -a"); }));
}

// The machine-wide spool and the user's data often lie on different file
// systems (/var and /home); a move there is a copy.
TEST_F(HelperProcessTest, JobsAreMovedAcrossFileSystems) {
    if (!moveSpoolToOtherFileSystem()) GTEST_SKIP() << "needs a second file system at /dev/shm";

    const QByteArray job = QByteArray("%!PS a longer job\n").repeated(20000);
    writeFile(spoolPs() + "big.ps", job);
    start({"/debug"});
    const QString intakePs = layout().intakePsFolder;
    ASSERT_TRUE(waitFor([&] { return entries(intakePs) == QStringList{"big.ps"}; }))
        << entries(intakePs).join(", ").toStdString() << readFile(helperLog()).toStdString();
    EXPECT_EQ(readFile(intakePs + "big.ps"), job);
    EXPECT_TRUE(entries(spoolPs()).isEmpty());
}

// A resident and a "/debug" instance react to the same changes; every job
// still arrives exactly once, also when the moves are copies.
TEST_F(HelperProcessTest, TwoInstancesMoveEachJobOnce) {
    if (!moveSpoolToOtherFileSystem()) GTEST_SKIP() << "needs a second file system at /dev/shm";
    start({});
    startWatchingWithLog();
    // Jobs large enough that copies of both instances overlap.
    const auto content = [](int job) { return QByteArray(2 * 1024 * 1024, char('a' + job)); };
    QStringList names;
    for (int job = 0; job < 20; ++job) {
        names << QString("job%1.ps").arg(job, 2, 10, QChar('0'));
        writeFile(spoolPs() + names.last(), content(job));
    }
    const QString intakePs = layout().intakePsFolder;
    ASSERT_TRUE(waitFor([&] { return entries(spoolPs()).isEmpty(); })) << entries(spoolPs()).join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return entries(intakePs) == names; })) << entries(intakePs).join(", ").toStdString();
    for (int job = 0; job < 20; ++job) EXPECT_TRUE(readFile(intakePs + names[job]) == content(job)) << job;
}

// Names come from print-job titles. A name is only ever a name inside the
// intake folder, and only regular files are taken.
TEST_F(HelperProcessTest, HostileNamesStayInsideTheIntakeFolder) {
    enum class Kind { File, SymbolicLink, Pipe, Folder };
    struct Entry {
        QString name;
        Kind kind;
        bool moved;
    };
    const Entry cases[] = {
        {"x..%2f..%2fescape.ps", Kind::File, true},
        {"..%2f..%2fescape.ps", Kind::File, false},
        {"line\nbreak.ps", Kind::File, true},
        {"link.ps", Kind::SymbolicLink, false},
        {"pipe.ps", Kind::Pipe, false},
        {"folder.ps", Kind::Folder, false},
    };
    const QString outside = folders.path("outside/secret.ps");
    writeFile(outside, "not a print job");
    QDir().mkpath(spoolPs());
    for (const Entry& entry : cases) {
        const QString path = spoolPs() + entry.name;
        switch (entry.kind) {
            case Kind::File: writeFile(path, entry.name.toUtf8()); break;
            case Kind::SymbolicLink: ASSERT_TRUE(QFile::link(outside, path)); break;
            case Kind::Pipe: ASSERT_EQ(::mkfifo(qPrintable(path), 0600), 0); break;
            case Kind::Folder: ASSERT_TRUE(QDir().mkpath(path)); break;
        }
    }
    const QString intakePs = layout().intakePsFolder;
    QStringList expectedMoved, expectedLeft;
    for (const Entry& entry : cases) (entry.moved ? expectedMoved : expectedLeft) << entry.name;
    expectedMoved.sort();
    expectedLeft.sort();

    start({"/debug"});
    ASSERT_TRUE(waitFor([&] { return entries(intakePs) == expectedMoved; }))
        << entries(intakePs).join(", ").toStdString() << readFile(helperLog()).toStdString();
    for (const QString& name : expectedMoved) EXPECT_EQ(readFile(intakePs + name), name.toUtf8());
    EXPECT_EQ(entries(spoolPs()), expectedLeft);
    EXPECT_EQ(readFile(outside), "not a print job");
    QDirIterator everything(folders.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
    while (everything.hasNext()) EXPECT_NE(everything.next().section('/', -1), "escape.ps");
    // Each job left behind is named in the log with the reason; a name with a
    // leading dot is a writer's temporary file and no job.
    const QByteArray log = readFile(helperLog());
    for (const QString& name : expectedLeft) {
        if (name.startsWith('.')) continue;
        EXPECT_TRUE(log.contains((name + "\" cannot be taken: ").toUtf8())) << qPrintable(name);
    }
    // A line break in a name does not break the log's lines.
    EXPECT_EQ(log.count('\n'), log.count("\r\n"));
    for (const QString& line : QString::fromUtf8(log).split("\r\n", Qt::SkipEmptyParts))
        EXPECT_TRUE(line.contains(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}: ")))
            << line.toStdString();
}

// Writers that write under a temporary name and rename the file when it is
// complete (the printer backend does) are never taken in the middle: names
// with a leading dot are never jobs, and neither are names ending in ".tmp"
// or ".part", also where the rest of the name is a job's.
TEST_F(HelperProcessTest, TemporaryNamesAreNeverTaken) {
    const QStringList temporary{".1234.part", ".job.ps", "job.ps.tmp", "job.ps.part", ".JOB.PS"};
    for (const QString& name : temporary) writeFile(spoolPs() + name, "being written");
    writeFile(spoolPs() + "job.ps", "whole job");

    start({"/debug"});
    const QString intakePs = layout().intakePsFolder;
    ASSERT_TRUE(waitFor([&] { return entries(intakePs) == QStringList{"job.ps"}; }))
        << entries(intakePs).join(", ").toStdString() << readFile(helperLog()).toStdString();
    ASSERT_TRUE(waitFor([&] { return readFile(helperLog()).count("files could be renamed") >= 4; }));
    QStringList left = temporary;
    left.sort();
    EXPECT_EQ(entries(spoolPs()), left);
    EXPECT_EQ(entries(intakePs), QStringList{"job.ps"});
    EXPECT_EQ(readFile(intakePs + "job.ps"), "whole job");
}

// Print-job titles fill the 255 bytes a name may have, and programs of other
// users write names in Latin-1. Every such job arrives, under its name as
// UTF-8 text, shortened before ".ps" where the text or a free variant would
// not fit.
TEST_F(HelperProcessTest, LongAndLatin1NamesAreMoved) {
    const struct {
        QByteArray spoolName;
        QString intakeName;
    } cases[] = {
        {QByteArray(251, 'a') + ".ps", QString(251, 'a') + ".ps"},
        {QByteArray(252, 'b') + ".ps", QString(252, 'b') + ".ps"},
        {"Brief an M\xfcller.ps", QString::fromUtf8("Brief an Müller.ps")},
        {QByteArray(252, '\xe9') + ".ps", QString(126, QChar(0xe9)) + ".ps"},
        // The name is waiting in the intake folder already: " (2)" takes room from the title.
        {QByteArray(252, 'c') + ".ps", QString(248, 'c') + " (2).ps"},
    };
    const QString intakePs = layout().intakePsFolder;
    writeFile(intakePs + QString(252, 'c') + ".ps", "waiting job");
    QStringList expected{QString(252, 'c') + ".ps"};
    for (const auto& c : cases) {
        writeRawFile(spoolPs(), c.spoolName, c.spoolName);
        expected << c.intakeName;
    }
    expected.sort();

    start({"/debug"});
    ASSERT_TRUE(waitFor([&] { return entries(intakePs) == expected; }))
        << entries(intakePs).join("\n").toStdString() << readFile(helperLog()).toStdString();
    for (const auto& c : cases) EXPECT_EQ(readFile(intakePs + c.intakeName), c.spoolName) << qPrintable(c.intakeName);
    EXPECT_EQ(readFile(intakePs + QString(252, 'c') + ".ps"), "waiting job");
    EXPECT_TRUE(entries(spoolPs()).isEmpty());
}

// A printer or program running as root writes a job into the user's spool
// folder, slowly, as a printer renders page by page. The helper, running as
// the user, gets no lease on that file and cannot see root's processes in
// /proc: it must not take the job before it has stopped changing, and then
// take it once and whole.
TEST_F(HelperProcessTest, SlowJobOfAnUnseenWriterIsMovedOnceAndWhole) {
    const std::optional<Account> user = Account::named("nobody");
    if (!user || !openFoldersToOtherUsers())
        GTEST_SKIP() << "needs root and the account nobody: the helper must run as another user than the writer";
    settlingMs = "3000";  // far above the writer's pauses between pieces
    startAs(*user, {"/debug"});
    ASSERT_TRUE(waitFor([&] { return readFile(helperLogOf(*user)).contains("Searching for files"); }));

    const QString job = spoolPsOf(*user) + "000000000000000slow.ps";
    const int pieces = 20;
    const int pieceBytes = 20 * 1024;
    QProcess writer;
    writer.start(SLOW_WRITER, {job, QString::number(pieces), QString::number(pieceBytes), "50"});
    ASSERT_TRUE(writer.waitForFinished(60000));
    EXPECT_EQ(writer.exitCode(), 0) << "the job was taken while it was being written\n"
                                    << readFile(helperLogOf(*user)).toStdString();

    QByteArray whole;
    for (int piece = 0; piece < pieces; ++piece) whole += QByteArray(pieceBytes, char('a' + piece % 26));
    const QString intakePs = intakePsOf(*user);
    ASSERT_TRUE(waitFor([&] { return entries(intakePs) == QStringList{"000000000000000slow.ps"}; }))
        << readFile(helperLogOf(*user)).toStdString();
    EXPECT_TRUE(readFile(intakePs + "000000000000000slow.ps") == whole);
    EXPECT_TRUE(entries(spoolFolderOf(*user) + "client/ps").isEmpty());
    EXPECT_EQ(readFile(helperLogOf(*user)).count("Moved "), 1);
}

// All users' helpers share the spool root: the levels above the users'
// folders let every user add a folder (1777, as /tmp), and each user's own
// folder is readable by that user only. Levels that an older helper made with
// 0755 are opened up again by the helper of the user who owns them.
struct SpoolRootCase {
    const char* name;
    bool levelsOfAnOlderHelper;
};

void PrintTo(const SpoolRootCase& spoolRootCase, std::ostream* out) { *out << spoolRootCase.name; }

class SpoolRootTest : public HelperProcessTest, public ::testing::WithParamInterface<SpoolRootCase> {};

TEST_P(SpoolRootTest, EveryUserGetsAPrivateFolder) {
    const QString shared = layout().spoolRoot + "velmora/";
    const bool twoUsers = openFoldersToOtherUsers();
    if (GetParam().levelsOfAnOlderHelper) {
        ASSERT_TRUE(QDir().mkpath(shared + "sandbox"));
        ::chmod(qPrintable(shared), 0755);
        ::chmod(qPrintable(shared + "sandbox"), 0755);
    }
    settlingMs = "100";
    start({});
    ASSERT_TRUE(waitFor([&] { return QDir(layout().spoolFolder + "printsmith").exists(); }));
    EXPECT_EQ(modeOf(shared), 01777);
    EXPECT_EQ(modeOf(shared + "sandbox"), 01777);
    EXPECT_EQ(modeOf(layout().spoolFolder), 0700);
    EXPECT_EQ(ownerOf(layout().spoolFolder), ::geteuid());
    writeFile(spoolPs() + "mine.ps", "first user's job");
    EXPECT_TRUE(waitFor([&] { return QFile::exists(layout().intakePsFolder + "mine.ps"); }));
    if (!twoUsers) GTEST_SKIP() << "the second user's helper needs root; the modes were checked";

    const std::optional<Account> other = Account::named("nobody");
    ASSERT_TRUE(other) << "no account nobody";
    QProcess* second = startAs(*other, {});
    ASSERT_TRUE(waitFor(
        [&] { return QDir(spoolFolderOf(*other) + "printsmith").exists() || second->state() != QProcess::Running; }));
    ASSERT_EQ(second->state(), QProcess::Running) << second->readAllStandardError().toStdString();
    EXPECT_EQ(modeOf(spoolFolderOf(*other)), 0700);
    EXPECT_EQ(ownerOf(spoolFolderOf(*other)), other->uid);
    const QString job = spoolPsOf(*other) + "theirs.ps";
    writeFile(job, "second user's job");
    ASSERT_EQ(::chown(qPrintable(job), other->uid, other->gid), 0);
    EXPECT_TRUE(waitFor([&] { return readFile(intakePsOf(*other) + "theirs.ps") == "second user's job"; }));
    EXPECT_FALSE(QFile::exists(layout().intakePsFolder + "theirs.ps"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SpoolRootTest,
                         ::testing::Values(SpoolRootCase{"FreshRoot", false},
                                           SpoolRootCase{"LevelsOfAnOlderHelper", true}),
                         [](const ::testing::TestParamInfo<SpoolRootCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HelperProcessTest, DebugWritesTimeStampedLinesToTheLog) {
    startWatchingWithLog();
    writeFile(spoolPs() + "job.ps", "job");
    ASSERT_TRUE(waitFor([&] { return readFile(helperLog()).contains("Moved "); }));

    const QByteArray log = readFile(helperLog());
    EXPECT_TRUE(log.endsWith("\r\n"));
    EXPECT_EQ(log.count('\n'), log.count("\r\n"));
    const QStringList lines = QString::fromUtf8(log).split("\r\n");
    const QRegularExpression stamp("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}: ");
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QRegularExpression(stamp.pattern() + "$"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QRegularExpression(stamp.pattern() + "Provider-ID: \"sandbox\"$")))
        << lines[1].toStdString();
    const QString moved = "Moved \"" + spoolPs() + "job.ps\" to \"" + layout().intakePsFolder + "job.ps\"";
    EXPECT_TRUE(lines.filter(stamp).filter(moved).size() == 1) << log.toStdString();
    // The helper may run long before the client: what it creates is the user's alone.
    for (const QString& folder : {layout().appDataFolder, layout().intakeFolder, layout().intakePsFolder})
        EXPECT_EQ(modeOf(folder), 0700) << qPrintable(folder);
}

TEST_F(HelperProcessTest, WithoutDebugNoLogIsWritten) {
    start({});
    writeFile(spoolPs() + "job.ps", "job");
    ASSERT_TRUE(waitFor([&] { return QFile::exists(layout().intakePsFolder + "job.ps"); }));
    EXPECT_FALSE(QFile::exists(helperLog()));
}

TEST_F(HelperProcessTest, ChangeInThePrintToPdfFolderStartsPrintsmith) {
    startWatchingWithLog();
    writeFile(layout().spoolFolder + "printsmith/000000000000000page.ps", "job");
    EXPECT_TRUE(waitFor([&] { return starts().contains("printsmith"); })) << starts().join('|').toStdString();
}

TEST_F(HelperProcessTest, OneResidentInstancePerProvider) {
    const auto watching = [](const QString& spoolFolder) { return QDir(spoolFolder + "printsmith").exists(); };
    QProcess* first = start({});
    ASSERT_TRUE(waitFor([&] { return watching(layout().spoolFolder); }));

    QProcess* second = start({});
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    // "/debug" takes no part in the single-instance check.
    QProcess* logging = start({"/debug"});
    ASSERT_TRUE(waitFor([&] { return readFile(helperLog()).contains("Searching for files"); }));
    EXPECT_EQ(logging->state(), QProcess::Running);

    // Another provider's installation has its own instance.
    const QString otherProgramFolder = folders.path("other-program") + '/';
    installProgramFolder(otherProgramFolder);
    QFile::remove(otherProgramFolder + "res/global.ini");
    writeFile(otherProgramFolder + "res/global.ini", "[settings]\nproviderid=other\n");
    QProcess* other = start({}, otherProgramFolder);
    ASSERT_TRUE(waitFor([&] { return watching(FolderLayout::forProvider(otherProgramFolder, "other").spoolFolder); }));
    EXPECT_EQ(other->state(), QProcess::Running);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(HelperProcessTest, RenamingAResourceEndsTheHelper) {
    QProcess* helper = start({});
    ASSERT_TRUE(waitFor([&] { return QDir(layout().spoolFolder + "printsmith").exists(); }));
    ASSERT_TRUE(QFile::rename(programFolder + "res/lang.csv", programFolder + "res/lang.csv.old"));
    ASSERT_TRUE(helper->waitForFinished(20000));
    EXPECT_EQ(helper->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper->exitCode(), 0);
}

// The intake folder cannot be created (a file stands in its way): the user is
// told, the job waits in the spool, and the helper takes it once the way is free.
TEST_F(HelperProcessTest, JobWaitsWhileTheIntakeFolderCannotBeCreated) {
    const QString blocker = folders.path("appdata/velmora");
    writeFile(blocker, "in the way");
    writeFile(spoolPs() + "first.ps", "first");
    QProcess* helper = start({"/debug"});
    QByteArray notices;
    ASSERT_TRUE(waitFor([&] {
        helper->waitForReadyRead(50);  // a process's output is only read while waiting for it
        notices += helper->readAllStandardError();
        return notices.contains("Bei dem Versuch den konfigurierten Anwendungsdatenspeicherordner \"" +
                                layout().appDataFolder.toUtf8() + "\" und alle dessen Elternordner anzulegen");
    })) << notices.toStdString();
    EXPECT_EQ(entries(spoolPs()), QStringList{"first.ps"});
    EXPECT_EQ(helper->state(), QProcess::Running);

    ASSERT_TRUE(QFile::remove(blocker));
    writeFile(spoolPs() + "second.ps", "second");
    ASSERT_TRUE(waitFor([&] {
        return entries(layout().intakePsFolder) == QStringList{"first.ps", "second.ps"};
    })) << readFile(helperLog()).toStdString();
}

struct StartFailure {
    const char* name;
    std::function<void(HelperProcessTest&)> prepare;
    std::function<QByteArray(const HelperProcessTest&)> notice;
    bool needsRoot = false;  // to give a folder to another user
};

void PrintTo(const StartFailure& failure, std::ostream* out) { *out << failure.name; }

class HelperStartFailureTest : public HelperProcessTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(HelperStartFailureTest, EndsWithANotice) {
    if (GetParam().needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    GetParam().prepare(*this);
    QProcess* helper = start({});
    ASSERT_TRUE(helper->waitForFinished(20000));
    EXPECT_EQ(helper->exitCode(), 1);
    const QByteArray notice = GetParam().notice(*this);
    EXPECT_TRUE(helper->readAllStandardError().contains(notice)) << notice.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelperStartFailureTest,
    ::testing::Values(
        StartFailure{"NoProviderConfiguration",
                     [](HelperProcessTest& test) { QFile::remove(test.programFolder + "res/global.ini"); },
                     [](const HelperProcessTest&) {
                         return QByteArray("Beim Einlesen der Datei \"res/global.ini\" ist ein Fehler aufgetreten.");
                     }},
        StartFailure{"EmptyProviderId",
                     [](HelperProcessTest& test) {
                         QFile::remove(test.programFolder + "res/global.ini");
                         writeFile(test.programFolder + "res/global.ini", "[settings]\nproviderid=\n");
                     },
                     [](const HelperProcessTest&) {
                         return QByteArray("Beim Einlesen der Datei \"res/global.ini\" ist ein Fehler aufgetreten.");
                     }},
        StartFailure{"SpoolFolderCannotBeCreated",
                     [](HelperProcessTest& test) { writeFile(test.folders.path("common/velmora"), "in the way"); },
                     [](const HelperProcessTest& test) {
                         return ("Bei dem Versuch den Ordner \"" + test.layout().spoolFolder + "client/\"").toUtf8();
                     }},
        // Another user made a folder of this user's name in the shared spool root
        // to read the jobs printed into it.
        StartFailure{"SpoolFolderOfAnotherUser",
                     [](HelperProcessTest& test) {
                         const QString folder = test.layout().spoolFolder;
                         QDir().mkpath(folder);
                         ::chmod(qPrintable(folder), 0777);
                         ASSERT_EQ(::chown(qPrintable(folder), 65534, 65534), 0);
                     },
                     [](const HelperProcessTest& test) {
                         return ("Bei dem Versuch den Ordner \"" + test.layout().spoolFolder + "client/\"").toUtf8();
                     },
                     true}),
    [](const ::testing::TestParamInfo<StartFailure>& info) { return std::string(info.param.name); });

// Where the desktop's notification service answers, a notice is shown there too.
TEST_F(HelperProcessTest, NoticeIsShownAsADesktopNotification) {
    PrivateSessionBus bus(folders.path("bus"));
    if (!bus.failure().isEmpty()) GTEST_SKIP() << bus.failure().toStdString();
    const ScopedEnvironment session("DBUS_SESSION_BUS_ADDRESS", qPrintable(bus.address()));
    QProcess notifications;
    notifications.start(NOTIFICATION_RECORDER);
    ASSERT_TRUE(notifications.waitForReadyRead(10000) && notifications.readLine() == "ready\n")
        << notifications.readAllStandardError().toStdString();
    QFile::remove(programFolder + "res/global.ini");

    QProcess* helper = start({});
    ASSERT_TRUE(helper->waitForFinished(20000));
    EXPECT_EQ(helper->exitCode(), 1);

    ASSERT_TRUE(notifications.bytesAvailable() > 0 || notifications.waitForReadyRead(5000));
    EXPECT_EQ(QString::fromUtf8(notifications.readLine()).trimmed(),
              "Velmora\tVelmora\tBeim Einlesen der Datei \"res/global.ini\" ist ein Fehler aufgetreten.");
    stopProcess(notifications);
}

struct ImportCase {
    const char* name;
    bool fileExists;
    bool nameTaken;
    bool viaLink = false;  // the user's own link to a file of his elsewhere
};

void PrintTo(const ImportCase& importCase, std::ostream* out) { *out << importCase.name; }

class HelperImportTest : public HelperProcessTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(HelperImportTest, CopiesTheFileIntoThePdfIntakeFolder) {
    const ImportCase& importCase = GetParam();
    const QString source = folders.path("documents/Letter.pdf");
    const QString file = importCase.viaLink ? folders.path("documents/archive/0001.pdf") : source;
    if (importCase.fileExists) writeFile(file, "%PDF imported");
    if (importCase.viaLink) ASSERT_TRUE(QFile::link(file, source));
    const QString intakePdf = layout().intakePdfFolder;
    if (importCase.nameTaken) writeFile(intakePdf + "Letter.pdf", "%PDF waiting");

    QProcess* helper = start({source});
    ASSERT_TRUE(helper->waitForFinished(20000));
    EXPECT_EQ(helper->exitCode(), 0);

    if (!importCase.fileExists) {
        EXPECT_FALSE(QDir(layout().intakeFolder).exists());
        EXPECT_TRUE(starts().isEmpty());
        return;
    }
    EXPECT_EQ(readFile(source), "%PDF imported");  // copied, not moved
    const QString placedAs = importCase.nameTaken ? "Letter (2).pdf" : "Letter.pdf";
    EXPECT_EQ(readFile(intakePdf + placedAs), "%PDF imported");
    EXPECT_EQ(entries(intakePdf).size(), importCase.nameTaken ? 2 : 1) << entries(intakePdf).join(", ").toStdString();
    if (importCase.nameTaken) {
        EXPECT_EQ(readFile(intakePdf + "Letter.pdf"), "%PDF waiting");
    }
    EXPECT_TRUE(waitFor([&] { return starts() == QStringList{"velmora -a"}; })) << starts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, HelperImportTest,
                         ::testing::Values(ImportCase{"ExistingFile", true, false},
                                           ImportCase{"NameAlreadyWaiting", true, true},
                                           ImportCase{"MissingFile", false, false},
                                           ImportCase{"LinkToOwnFile", true, false, true}),
                         [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

}  // namespace
