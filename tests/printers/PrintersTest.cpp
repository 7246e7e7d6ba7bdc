// The two virtual printers as a user meets them: a private cupsd with the
// queues that scripts/install-printers adds, jobs printed with lp (or handed
// to the backend as the scheduler does, for input cupsd itself would not pass
// on), and the spool folder below a temporary folder.
#include "BackendRun.h"
#include "LetterJobs.h"
#include "ProcessTestSupport.h"
#include "support/PrivateCupsServer.h"

#include "common/ProviderConfig.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <memory>

namespace {

const QStringList thirdRecipient = {"Sabine Köhler", "Gartenweg 3", "50667 Köln"};

// A tmpfs with room for 4 KB below the test's folder: a disk that is full long
// before a letter is written.
class FullDisk {
public:
    explicit FullDisk(const QString& path) : path(QFile::encodeName(path)) {
        QDir().mkpath(path);
        mounted = ::mount("tmpfs", this->path.constData(), "tmpfs", 0, "size=4k,mode=1777") == 0;
    }
    ~FullDisk() {
        if (mounted) ::umount2(path.constData(), MNT_DETACH);
    }
    bool isMounted() const { return mounted; }

private:
    QByteArray path;
    bool mounted = false;
};

class PrintersTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<PrivateCupsServer> cups;
    QString providerId = ProviderConfig::load(providerConfigPath(VELMORA_PROGRAM_DIR "/")).providerId;
    QString spoolRoot = dir.filePath("spool");
    QString installedBackend;
    uid_t nobody = 0;
    QString twoLetterPdf = dir.filePath("two letters.pdf");
    QString letterPostScript = dir.filePath("letter.ps");

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const passwd* account = ::getpwnam("nobody");
        if (!account) GTEST_SKIP() << "The test submits jobs as user nobody, and there is no such account.";
        nobody = account->pw_uid;
        // cupsd, running as lp, must reach its folder inside.
        QFile::setPermissions(
            dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        QDir(dir.path()).mkpath("cups");
        cups = std::make_unique<PrivateCupsServer>(dir.filePath("cups"));
        if (const QString why = cups->start(); !why.isEmpty())
            GTEST_SKIP() << "No private CUPS server could be started: " << qPrintable(why);

        const PrivateCupsServer::Run install = cups->installPrinters(spoolRoot);
        ASSERT_EQ(install.exitCode, 0) << qPrintable(install.output);
        installedBackend = cups->backendFolder() + "/velmora";

        const QString twoLetters = dir.filePath("two letters.ps");
        ASSERT_TRUE(writeLetterPostScript(twoLetters, {firstRecipient, secondRecipient}));
        ASSERT_TRUE(convertToPdf(twoLetters, twoLetterPdf));
        ASSERT_TRUE(writeLetterPostScript(letterPostScript, {thirdRecipient}));
    }

    QString userFolder() const { return spoolRoot + "/velmora/" + providerId + "/nobody"; }

    QByteArray deviceUri(const QString& target, const QString& root) const {
        return ("velmora:/" + target + "?provider=" + providerId + "&root=" + root).toUtf8();
    }

    // Every file below the folder (hidden ones included), relative to it.
    static QStringList filesBelow(const QString& folder) {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
        return files;
    }

    // The name a job file must have in the user's folder: prefix, title, ".ps".
    QRegularExpression jobFileName(const QString& folder, const QString& title) const {
        return QRegularExpression(QRegularExpression::anchoredPattern(
            QRegularExpression::escape("velmora/" + providerId + "/nobody/" + folder) + "\\d{15}" +
            QRegularExpression::escape(title) + "\\.ps"));
    }
};

mode_t modeOf(const QString& path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

uid_t ownerOf(const QString& path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_uid;
}

TEST_F(PrintersTest, PrintedLettersArriveCompleteAndReadableInTheUsersSpoolFolder) {
    struct Case {
        QString queue;
        QString folder;  // below the user's spool folder
        QString job;
        QList<QStringList> recipients;
    };
    const QList<Case> cases = {
        {"Velmora", "client/ps/", twoLetterPdf, {firstRecipient, secondRecipient}},
        {"Velmora", "client/ps/", letterPostScript, {thirdRecipient}},
        {"Velmora-PDF", "printsmith/", letterPostScript, {thirdRecipient}},
    };
    const QString title = QStringLiteral("Rechnung März");
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.queue + ": " + c.job));
        const int job = cups->print(c.queue, "nobody", title, c.job);
        ASSERT_GT(job, 0);
        const PrivateCupsServer::JobEnd end = cups->waitForJobEnd(job);
        ASSERT_EQ(end.backendStatus, 0) << qPrintable(end.log);

        const QStringList files = filesBelow(spoolRoot);
        ASSERT_EQ(files.size(), 1) << qPrintable(files.join(", "));
        EXPECT_TRUE(jobFileName(c.folder, title).match(files.first()).hasMatch()) << qPrintable(files.first());
        const QString path = spoolRoot + '/' + files.first();
        EXPECT_EQ(ownerOf(path), nobody);

        // PDF from the first to the last byte, every page, every recipient readable.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_TRUE(content.startsWith("%PDF-"));
        EXPECT_TRUE(content.trimmed().endsWith("%%EOF"));
        const QString text = pdfText(path);
        for (const QStringList& recipient : c.recipients)
            for (const QString& line : recipient) EXPECT_TRUE(text.contains(line)) << qPrintable(line + "\n" + text);
        QFile::remove(path);
    }

    // Every user can add a folder to the shared levels; the user's own is private.
    for (const QString& shared : {spoolRoot, spoolRoot + "/velmora", spoolRoot + "/velmora/" + providerId})
        EXPECT_EQ(modeOf(shared), 01777u) << qPrintable(shared);
    EXPECT_EQ(modeOf(userFolder()), 0700u);
    EXPECT_EQ(ownerOf(userFolder()), nobody);
}

TEST_F(PrintersTest, AnyTitleGivesAFileDirectlyInTheSpoolFolder) {
    struct Case {
        bool throughCups;  // cupsd itself replaces titles that are not valid IPP names by "Untitled"
        QByteArray title;
        QByteArray safeTitle;
    };
    const QByteArray umlaut = "ä";
    const QList<Case> cases = {
        {true, "../escape", ".._escape"},
        {true, "a/b/../../c", "a_b_.._.._c"},
        // 255 bytes, the longest title cupsd passes: cut to 237 bytes between two characters.
        {true, umlaut.repeated(127) + "x", umlaut.repeated(118)},
        {false, "line\nbreak\ttab\x7f", "line_break_tab_"},
        {false, QByteArray(300, 'x'), QByteArray(237, 'x')},
        {false, "bad\xff\xc3utf8\xe2\x82", "bad__utf8__"},
        {false, "", "Untitled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toPercentEncoding().constData());
        if (c.throughCups) {
            const int job = cups->print("Velmora", "nobody", QString::fromUtf8(c.title), letterPostScript);
            ASSERT_GT(job, 0);
            const PrivateCupsServer::JobEnd end = cups->waitForJobEnd(job);
            ASSERT_EQ(end.backendStatus, 0) << qPrintable(end.log);
        } else {
            const BackendRun run = runBackend(installedBackend, deviceUri("client", spoolRoot),
                                              {"900", "nobody", c.title, "1", ""}, letterPostScript);
            ASSERT_EQ(run.exitCode, 0) << run.errors.constData();
        }
        const QStringList files = filesBelow(spoolRoot);
        ASSERT_EQ(files.size(), 1) << qPrintable(files.join(", "));
        EXPECT_TRUE(jobFileName("client/ps/", QString::fromUtf8(c.safeTitle)).match(files.first()).hasMatch())
            << qPrintable(files.first());
        QFile::remove(spoolRoot + '/' + files.first());
    }
}

// Jobs handed to the backend as the scheduler does (cupsd itself refuses
// empty files and users it cannot authenticate).
TEST_F(PrintersTest, RefusedJobsAreLoggedAndLeaveNothingBehind) {
    const QString elsewhere = dir.filePath("elsewhere");
    const QString emptyJob = dir.filePath("empty.pdf");
    QFile(emptyJob).open(QIODevice::WriteOnly);
    const QString velmora = spoolRoot + "/velmora";
    const QString provider = velmora + '/' + providerId;
    const auto giveToNobody = [&](const QString& level) {
        return [&, level] { ASSERT_EQ(::chown(QFile::encodeName(level).constData(), nobody, 0), 0); };
    };
    // A shared level that a user owns, or may write to without the sticky bit,
    // lets that user exchange the folders in it between the backend's steps.
    const QString sharedLevelRefused = " must belong to root with mode 1777";
    struct Case {
        const char* what;
        QString user;
        QString job;
        std::function<void()> prepare;
        QString message;
    };
    const QList<Case> cases = {
        {"user without an account", "nosuchuser42", twoLetterPdf, [] {}, "No user account"},
        {"empty job", "nobody", emptyJob, [] {}, "The print job is empty"},
        {"user folder redirected by a link of the user", "nobody", twoLetterPdf,
         [&] {
             QDir().mkpath(elsewhere);
             ::chown(QFile::encodeName(elsewhere).constData(), nobody, 0);
             QDir(userFolder()).removeRecursively();
             ASSERT_TRUE(QFile::link(elsewhere, userFolder()));
             ASSERT_EQ(::lchown(QFile::encodeName(userFolder()).constData(), nobody, 0), 0);
         },
         "The folder " + userFolder() + " is a symbolic link"},
        {"spool root of a user", "nobody", twoLetterPdf, giveToNobody(spoolRoot), spoolRoot + sharedLevelRefused},
        {"velmora folder of a user", "nobody", twoLetterPdf, giveToNobody(velmora), velmora + sharedLevelRefused},
        {"provider folder of a user", "nobody", twoLetterPdf, giveToNobody(provider), provider + sharedLevelRefused},
        {"provider folder without the sticky bit", "nobody", twoLetterPdf,
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(provider).constData(), 0777), 0); }, provider + sharedLevelRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const BackendRun run = runBackend(installedBackend, deviceUri("client", spoolRoot),
                                          {"901", c.user.toUtf8(), "Mahnung", "1", ""}, c.job);
        EXPECT_EQ(run.exitCode, 5);  // cancel the job
        const QString messages = QString::fromUtf8(run.errors);
        EXPECT_TRUE(messages.startsWith("ERROR: ")) << qPrintable(messages);
        EXPECT_TRUE(messages.contains(c.message)) << qPrintable(messages);
        EXPECT_EQ(filesBelow(spoolRoot).join(", "), QString());
        EXPECT_EQ(filesBelow(elsewhere).join(", "), QString());
        for (const QString& level : {spoolRoot, velmora, provider}) {
            ::chown(QFile::encodeName(level).constData(), 0, 0);
            ::chmod(QFile::encodeName(level).constData(), 01777);
        }
    }
}

// Before a user's first job, another user may have put a folder, a link or a
// file under the user's name into the shared provider folder; the backend
// moves it aside (keeping it whole) and makes the user's own folder.
TEST_F(PrintersTest, AnEntryOfAnotherUserUnderTheUsersNameIsMovedAside) {
    const uid_t otherUser = 4242;  // no account needed to own files
    const QString provider = spoolRoot + "/velmora/" + providerId;
    const QString elsewhere = dir.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    ::chown(QFile::encodeName(elsewhere).constData(), nobody, 0);
    struct Case {
        const char* what;
        std::function<bool(const QString& entry)> plant;
        mode_t type;
    };
    const QList<Case> cases = {
        {"folder with a letter",
         [](const QString& entry) {
             return QDir().mkpath(entry) && QFile(entry + "/letter.ps").open(QIODevice::WriteOnly) &&
                    ::chown(QFile::encodeName(entry).constData(), otherUser, otherUser) == 0;
         },
         S_IFDIR},
        {"link to a folder of the user",
         [&](const QString& entry) {
             return QFile::link(elsewhere, entry) && ::lchown(QFile::encodeName(entry).constData(), otherUser, 0) == 0;
         },
         S_IFLNK},
        {"file",
         [](const QString& entry) {
             return QFile(entry).open(QIODevice::WriteOnly) &&
                    ::chown(QFile::encodeName(entry).constData(), otherUser, 0) == 0;
         },
         S_IFREG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.plant(userFolder()));

        const BackendRun run = runBackend(installedBackend, deviceUri("client", spoolRoot),
                                          {"902", "nobody", "Mahnung", "1", ""}, twoLetterPdf);
        ASSERT_EQ(run.exitCode, 0) << run.errors.constData();
        EXPECT_TRUE(run.errors.contains("belonged to another user")) << run.errors.constData();
        EXPECT_EQ(ownerOf(userFolder()), nobody);
        EXPECT_EQ(modeOf(userFolder()), 0700u);
        EXPECT_EQ(QDir(userFolder() + "/client/ps").entryList(QDir::Files).size(), 1);
        EXPECT_EQ(filesBelow(elsewhere).join(", "), QString());

        const QStringList aside =
            QDir(provider).entryList({".nobody.*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
        ASSERT_EQ(aside.size(), 1) << qPrintable(aside.join(", "));
        const QString moved = provider + '/' + aside.first();
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(moved).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.type);
        EXPECT_EQ(status.st_uid, otherUser);
        if (c.type == S_IFDIR) {
            EXPECT_TRUE(QFile::exists(moved + "/letter.ps"));
        }

        QDir(userFolder()).removeRecursively();
        QFile::remove(moved);
        QDir(moved).removeRecursively();
    }
}

// Every user can open the shared folders, and so lock them: no job may wait
// for such a lock.
TEST_F(PrintersTest, LocksOnTheSharedFoldersHoldUpNoJob) {
    struct FolderLock {
        int fd;
        explicit FolderLock(const QString& folder) : fd(::open(QFile::encodeName(folder).constData(), O_RDONLY)) {
            ::flock(fd, LOCK_EX);
        }
        FolderLock(const FolderLock&) = delete;
        ~FolderLock() { ::close(fd); }
    };
    const FolderLock locks[] = {FolderLock(spoolRoot), FolderLock(spoolRoot + "/velmora"),
                                FolderLock(spoolRoot + "/velmora/" + providerId)};

    const int job = cups->print("Velmora", "nobody", "Mahnung", twoLetterPdf);
    ASSERT_GT(job, 0);
    const PrivateCupsServer::JobEnd end = cups->waitForJobEnd(job);
    EXPECT_EQ(end.backendStatus, 0) << qPrintable(end.log);
    EXPECT_EQ(QDir(userFolder() + "/client/ps").entryList(QDir::Files).size(), 1);
}

// CUPS takes a job's user from the name the client claims unless the queue
// demands authentication: user nobody claiming to be root reaches no spool
// folder of root through either queue.
TEST_F(PrintersTest, AJobClaimingAnotherUsersNameIsRefused) {
    for (const QString queue : {"Velmora", "Velmora-PDF"}) {
        SCOPED_TRACE(qPrintable(queue));
        const int job = cups->print(queue, "nobody", "Mahnung", letterPostScript, {"-U", "root"});
        if (job > 0) cups->waitForJobEnd(job);
        EXPECT_EQ(job, -1);
        EXPECT_EQ(filesBelow(spoolRoot).join(", "), QString());
    }
}

// Each install writes the same one policy section into cupsd.conf, whatever
// an earlier install or an administrator left there; --remove takes it away
// and keeps the rest of the file.
TEST_F(PrintersTest, InstallingAgainKeepsOnePolicyAndRemovingTakesItAway) {
    const QString conf = cups->configurationFile();
    const QByteArray installed = readFile(conf);
    ASSERT_EQ(installed.count("<Policy velmora>"), 1);

    const QStringList remove = {"--remove", "--backend-folder", cups->backendFolder(), "--cupsd-conf", conf};
    const PrivateCupsServer::Run removed = cups->run(VELMORA_SOURCE_DIR "/scripts/install-printers", remove);
    ASSERT_EQ(removed.exitCode, 0) << qPrintable(removed.output);
    const QByteArray withoutPolicy = readFile(conf);
    EXPECT_FALSE(withoutPolicy.toLower().contains("velmora")) << withoutPolicy.constData();
    EXPECT_TRUE(installed.startsWith(withoutPolicy));
    EXPECT_NE(cups->run("/usr/bin/lpstat", {"-v", "Velmora"}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(installedBackend));

    // A section left in another spelling and indentation is replaced too.
    QFile file(conf);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("  <policy VELMORA>\n    <Limit All>\n    </Limit>\n  </POLICY>\n");
    file.close();
    for (int install = 0; install < 2; ++install) {
        const PrivateCupsServer::Run again = cups->installPrinters(spoolRoot);
        ASSERT_EQ(again.exitCode, 0) << qPrintable(again.output);
        EXPECT_EQ(readFile(conf), installed);
    }
}

TEST_F(PrintersTest, JobThatDoesNotFitOnTheDiskIsRetriedLaterAndLeavesNoPart) {
    const QString fullRoot = dir.filePath("full");
    const FullDisk disk(fullRoot);
    if (!disk.isMounted()) GTEST_SKIP() << "No tmpfs can be mounted here to play a full disk.";
    ASSERT_GT(QFileInfo(twoLetterPdf).size(), 4096) << "the job must not fit on the full disk";
    const PrivateCupsServer::Run added =
        cups->run("/usr/sbin/lpadmin", {"-p", "Velmora-Full", "-E", "-v", deviceUri("client", fullRoot), "-P",
                                        VELMORA_PROGRAM_DIR "/cups/velmora.ppd"});
    ASSERT_EQ(added.exitCode, 0) << qPrintable(added.output);

    const int job = cups->print("Velmora-Full", "nobody", "Mahnung", twoLetterPdf);
    ASSERT_GT(job, 0);
    const PrivateCupsServer::JobEnd end = cups->waitForJobEnd(job);
    EXPECT_EQ(end.backendStatus, 6) << qPrintable(end.log);  // retry the job later
    EXPECT_TRUE(end.log.contains("No space left on device")) << qPrintable(end.log);
    EXPECT_EQ(filesBelow(fullRoot).join(", "), QString());
}

// The install script runs as root and makes the shared spool levels 1777: a
// level that a user planted as a link (to a private folder here) or made
// himself is refused, what it points to keeps its mode, and neither the
// backend nor the policy is installed.
TEST(InstallPrintersTest, PlantedSharedLevelsAreRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "The install script needs root.";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "There is no account nobody to plant a folder.";
    const QString provider =
        ProviderConfig::load(providerConfigPath(QStringLiteral(VELMORA_PROGRAM_DIR "/"))).providerId;
    const struct {
        const char* name;
        std::function<bool(const QString& level, const QString& target)> plant;
    } cases[] = {
        {"a symbolic link", [](const QString& level, const QString& target) { return QFile::link(target, level); }},
        {"a folder of another user",
         [nobody](const QString& level, const QString&) {
             return QDir().mkpath(level) && ::chown(QFile::encodeName(level).constData(), nobody->pw_uid, 0) == 0;
         }},
    };
    for (const auto& plantedAs : cases) {
        SCOPED_TRACE(plantedAs.name);
        QTemporaryDir dir;
        const QString spoolRoot = dir.filePath("spool");
        const QString target = dir.filePath("private");
        ASSERT_TRUE(QDir().mkpath(spoolRoot + "/velmora") && QDir().mkpath(target));
        ::chmod(QFile::encodeName(spoolRoot + "/velmora").constData(), 01777);
        ::chmod(QFile::encodeName(target).constData(), 0700);
        const QString level = spoolRoot + "/velmora/" + provider;
        ASSERT_TRUE(plantedAs.plant(level, target));
        const QString cupsdConf = dir.filePath("cupsd.conf");
        const QByteArray configuration = "Listen /run/cups/cups.sock\n";
        QFile conf(cupsdConf);
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly) && conf.write(configuration) > 0);
        conf.close();

        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start("bash", {VELMORA_SOURCE_DIR "/scripts/install-printers", "--program-folder", VELMORA_PROGRAM_DIR,
                               "--spool-root", spoolRoot, "--backend-folder", dir.filePath("backend"), "--cupsd-conf",
                               cupsdConf});
        ASSERT_TRUE(install.waitForFinished(60000));
        const QString output = QString::fromUtf8(install.readAll());
        EXPECT_NE(install.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("refused")) << output.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_FALSE(QFile::exists(dir.filePath("backend/velmora"))) << "nothing installed";
        EXPECT_EQ(readFile(cupsdConf), configuration);
    }
}

}  // namespace
