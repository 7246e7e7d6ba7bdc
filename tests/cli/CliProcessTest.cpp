// velmora-cli as automation uses it: a real process on the built program
// folder, with both data roots in a temporary folder.
#include "client/store/AddToDb.h"
#include "client/store/Database.h"
#include "common/PasswordEncoding.h"
#include "common/ProfileFile.h"

#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "TestFolders.h"
#include "store/CurrentDatabase.h"
#include "support/PrivateCupsServer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <map>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct CliRun {
    int exitCode;
    QList<QJsonObject> objects;
};

class CliProcessTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString appData = folders.path("appdata/velmora/sandbox/");
    // The system's temporary folder of the program, and the private one inside it.
    QString systemTemp = folders.path("tmp");
    QString privateTemp = systemTemp + QStringLiteral("/velmora-%1").arg(::geteuid());

    void SetUp() override { QDir().mkpath(systemTemp); }

    // velmora-cli with its temporary folder in the test's folder, not yet started.
    void prepare(QProcess& process, const QStringList& args, const QString& crashAt = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", systemTemp);
        // No keyring answers: the program never reaches the keyring of the user running the tests.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folders.path("no-session-bus"));
        if (!crashAt.isEmpty()) environment.insert("VELMORA_TEST_CRASH_AT", crashAt);
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(VELMORA_PROGRAM_DIR "/velmora-cli"));
        process.setArguments(args);
    }

    CliRun cli(const QStringList& args, const QString& crashAt = {}, const QByteArray& input = {}) {
        QProcess process;
        prepare(process, args, crashAt);
        process.start();
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        CliRun run{process.exitCode(), {}};
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) run.objects << QJsonDocument::fromJson(line).object();
        return run;
    }

    QString sampleJob(const QString& name) {
        const QString path = folders.path(name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/tools/sample-jobs/") + name, path));
        return path;
    }

    // The six-letter sample print job, as PostScript or turned into a PDF file.
    QString sixLetterJob(bool postScript) {
        const QString ps = sampleJob("000000000000001Serienbrief Dezember.ps");
        if (postScript) return ps;
        const QString pdf = folders.path("Serienbrief Dezember.pdf");
        EXPECT_EQ(QProcess::execute(
                      "gs", {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, ps}),
                  0);
        QFile::remove(ps);
        return pdf;
    }

    // -1 before the program has created its database.
    qint64 unfinishedLetters() {
        if (!QFile::exists(appData + "main.db")) return -1;
        try {
            Database db(appData + "main.db");
            return db.queryValue("SELECT count(*) FROM UnfinishedMailings");
        } catch (const DatabaseError&) {
            return -1;
        }
    }

    bool privateTempIsEmpty() {
        return QDir(privateTemp).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

// Processes still running whose command line names the file.
int processesUsing(const QString& path) {
    int found = 0;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs))
        if (readFile("/proc/" + pid + "/cmdline").contains(QFile::encodeName(path))) ++found;
    return found;
}

int permissions(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Login data entered without the window: the password from standard input;
// where no keyring answers it goes into Velmora.ini only when asked for.
TEST_F(CliProcessTest, LoginStoresThePasswordFromStandardInputAndLogoutRemovesIt) {
    const QString ini = appData + "Velmora.ini";
    const auto stored = [&](const char* key) { return profile::readString(ini, "userdata", key); };

    const CliRun withoutKeyring = cli({"login", "erika@example.org"}, {}, "Geheim 7\n");
    EXPECT_EQ(withoutKeyring.exitCode, 2);
    ASSERT_EQ(withoutKeyring.objects.size(), 1);
    EXPECT_TRUE(withoutKeyring.objects[0]["error"].toString().contains("keyring"));
    EXPECT_EQ(stored("userid"), "");
    EXPECT_EQ(stored("password"), "");

    const struct {
        const char* name;
        QByteArray input;
    } refusedInputs[] = {{"empty password", "\n"}, {"a character the file cannot hold", "Geheim \xe2\x82\xac\n"}};
    for (const auto& refused : refusedInputs) {
        SCOPED_TRACE(refused.name);
        const CliRun run = cli({"login", "erika@example.org", "--password-in-file"}, {}, refused.input);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(stored("password"), "");
    }

    const CliRun inFile = cli({"login", "erika@example.org", "--password-in-file"}, {}, "Geheim 7\r\n");
    EXPECT_EQ(inFile.exitCode, 0);
    ASSERT_EQ(inFile.objects.size(), 1);
    EXPECT_EQ(inFile.objects[0], (QJsonObject{{"login", "erika@example.org"}, {"password", "file"}}));
    EXPECT_EQ(stored("userid"), "erika@example.org");
    EXPECT_EQ(password::decode(stored("password")), "Geheim 7");

    const CliRun logout = cli({"logout"});
    EXPECT_EQ(logout.exitCode, 0);
    EXPECT_EQ(stored("userid"), "");
    EXPECT_EQ(stored("password"), "");
}

TEST_F(CliProcessTest, SplitsAPrintJobAndListsTheRegisterWithPrices) {
    const CliRun split = cli({"split", sampleJob("000000000000001Serienbrief Dezember.ps"), "--mode", "1",
                              "--cost-centre", "Vertrieb", "--c4", "1"});
    ASSERT_EQ(split.exitCode, 0);
    ASSERT_EQ(split.objects.size(), 6);
    const int regions[] = {0, 2, 2, 0, 2, 2};  // Germany, Austria, abroad in turn
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(split.objects[i]["pages"].toInt(), 2);
        EXPECT_EQ(split.objects[i]["region"].toInt(), regions[i]);
        EXPECT_EQ(split.objects[i]["c4"].toInt(), 1);
        EXPECT_EQ(split.objects[i]["costcentre"].toString(), "Vertrieb");
        EXPECT_TRUE(split.objects[i]["processdate"].isNull());
        EXPECT_EQ(split.objects[i]["recipient"].toString().count('\n'), regions[i] ? 3 : 2);
        EXPECT_FALSE(split.objects[i].contains("ocr"));
    }

    QFile settings(appData + "settings.xml");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(
        "<settings><pricelist><fpage>50</fpage><pagebw>10</pagebw><page4c>20</page4c>"
        "<pagefic>3</pagefic><c4envelope>40</c4envelope><postage3>160</postage3>"
        "<wpostage3>370</wpostage3></pricelist></settings>");
    settings.close();
    const CliRun list = cli({"list"});
    ASSERT_EQ(list.exitCode, 0);
    ASSERT_EQ(list.objects.size(), 6);
    // Two colour pages in a C4 envelope: 50 + 20 + 40 + (10 + 20) + 3 = 143 cents.
    EXPECT_DOUBLE_EQ(list.objects[0]["production"].toDouble(), 143);
    EXPECT_DOUBLE_EQ(list.objects[0]["postage"].toDouble(), 160);
    EXPECT_DOUBLE_EQ(list.objects[1]["postage"].toDouble(), 370);
    EXPECT_DOUBLE_EQ(list.objects[1]["total"].toDouble(), 143 + 370);
    EXPECT_EQ(cli({"list", "--sent"}).objects.size(), 0);

    // All six are checked: 6 × 143 cents production, 2 × 160 + 4 × 370 postage, 19 % VAT on 26,58.
    const CliRun totals = cli({"totals"});
    ASSERT_EQ(totals.exitCode, 0);
    ASSERT_EQ(totals.objects.size(), 1);
    const QJsonObject box = totals.objects[0];
    EXPECT_EQ(box["caption"].toString(), "Summe der 6 markierten Briefe");
    EXPECT_EQ(box["production"].toString(), "8,580");
    EXPECT_EQ(box["postage"].toString(), "18,000");
    EXPECT_EQ(box["net"].toString(), "26,58");
    EXPECT_EQ(box["vat"].toString(), "5,05");
    EXPECT_EQ(box["gross"].toString(), "31,63");
}

TEST_F(CliProcessTest, AReportEndsTheRunAndStoresNothing) {
    const CliRun split =
        cli({"split", sampleJob("000000000000002Mahnungen mit Trennseiten.ps"), "--mode", "3", "--pages", "4"});
    EXPECT_EQ(split.exitCode, 2);
    ASSERT_EQ(split.objects.size(), 1);
    EXPECT_EQ(split.objects[0]["error"].toString(),
              "Die Anzahl der übergebenen Seiten ist kein Vielfaches der gewählten Seitenanzahl pro Brief");
    EXPECT_EQ(cli({"list"}).objects.size(), 0);
}

TEST_F(CliProcessTest, RegisterCommandsChangeCheckAndDeleteMailings) {
    ASSERT_EQ(cli({"split", sampleJob("000000000000001Serienbrief Dezember.ps"), "--mode", "1"}).exitCode, 0);
    ASSERT_EQ(cli({"check", "--none"}).exitCode, 0);
    ASSERT_EQ(cli({"check", "1", "4"}).exitCode, 0);  // both inland

    const CliRun abroad = cli({"set", "--checked", "region", "abroad"});
    ASSERT_EQ(abroad.exitCode, 0);
    ASSERT_EQ(abroad.objects.size(), 2);
    for (const QJsonObject& mailing : abroad.objects) EXPECT_EQ(mailing["region"].toInt(), 2);

    const CliRun dropIn = cli({"set", "1", "certified", "1"});
    EXPECT_EQ(dropIn.exitCode, 2) << "refused abroad";
    ASSERT_EQ(dropIn.objects.size(), 1);
    EXPECT_FALSE(dropIn.objects[0]["error"].toString().isEmpty());

    const CliRun c4 = cli({"set", "1", "c4", "1"});
    ASSERT_EQ(c4.exitCode, 0);
    EXPECT_EQ(c4.objects[0]["c4"].toInt(), 1);
    EXPECT_EQ(cli({"set", "1", "c4", "7"}).exitCode, 1);
    EXPECT_EQ(cli({"set", "99", "color", "0"}).exitCode, 2);
    EXPECT_EQ(cli({"set", "1", "paper", "Ohne"}).exitCode, 0);
    const CliRun unknownPaper = cli({"set", "1", "paper", "Unbekannt"});
    EXPECT_EQ(unknownPaper.exitCode, 2);
    ASSERT_EQ(unknownPaper.objects.size(), 1);
    EXPECT_EQ(unknownPaper.objects[0]["error"].toString(), "no stationery set named Unbekannt");

    ASSERT_EQ(cli({"delete", "--checked"}).exitCode, 0);
    EXPECT_EQ(cli({"list"}).objects.size(), 4);
}

TEST_F(CliProcessTest, CombineAndSeparateLettersToOneRecipient) {
    // Stored as letter splitting stores them, a minute apart: 4 and 5 pages to
    // one recipient, 1 and 2 to another, 6000 and 6001 to a third.
    QList<qint64> ids;
    {
        ASSERT_TRUE(QDir().mkpath(appData));
        Database db = openCurrentDatabase(appData + "main.db", appData + "Velmora.ini");
        const QList<std::pair<QString, int>> letters = {
            {"Max Muster\nHauptstr. 1\n12345 Berlin", 4},     {"Max Muster\nHauptstr. 1\n12345 Berlin", 5},
            {"Erika Beispiel\nAm Hafen 2\n20095 Hamburg", 1}, {"Erika Beispiel\nAm Hafen 2\n20095 Hamburg", 2},
            {"Groß AG\nLagerweg 3\n04109 Leipzig", 6000},     {"Groß AG\nLagerweg 3\n04109 Leipzig", 6001}};
        for (const auto& [recipient, pages] : letters) {
            NewMailing mailing;
            mailing.recipient = recipient;
            mailing.pageCount = pages;
            mailing.pdf = "%PDF-1.4";
            mailing.options.region = 1;
            mailing.paperName = "Ohne";
            mailing.addTime = QDateTime(QDate::currentDate(), QTime(8, int(ids.size())));
            ids << AddToDb(db, mailing, QDate::currentDate().addDays(90), [](const QString&) {});
        }
    }
    const auto id = [&](int i) { return QString::number(ids[i]); };
    const auto error = [](const CliRun& run) { return run.objects.value(0)["error"].toString(); };
    // The page counts of the listed rows by id.
    const auto listedPages = [&] {
        std::map<qint64, int> pages;
        for (const QJsonObject& row : cli({"list"}).objects) pages[row["id"].toInteger()] = row["pages"].toInt();
        return pages;
    };

    const CliRun one = cli({"combine", id(0)});
    EXPECT_EQ(one.exitCode, 2);
    EXPECT_TRUE(error(one).startsWith("Bitte markieren Sie zuvor mindestens zwei Sendungen."))
        << error(one).toStdString();
    const CliRun tooLarge = cli({"combine", id(4), id(5)});
    EXPECT_EQ(tooLarge.exitCode, 2);
    EXPECT_TRUE(error(tooLarge).contains("12001 Seiten")) << error(tooLarge).toStdString();

    // In the order given: the 5-page letter is the head; 9 pages go in C4.
    const CliRun combined = cli({"combine", id(1), id(0)});
    ASSERT_EQ(combined.exitCode, 0);
    ASSERT_EQ(combined.objects.size(), 1);
    EXPECT_EQ(combined.objects[0]["collection"].toInteger(), ids[1]);
    EXPECT_EQ(combined.objects[0]["members"].toVariant().toList(), (QVariantList{ids[1], ids[0]}));
    EXPECT_EQ(combined.objects[0]["c4"].toInt(), 1);
    EXPECT_EQ(listedPages(),
              (std::map<qint64, int>{{ids[1], 9}, {ids[2], 1}, {ids[3], 2}, {ids[4], 6000}, {ids[5], 6001}}));
    EXPECT_EQ(cli({"combine", id(1), id(2)}).exitCode, 2) << "a collection is combined no further";

    // Every recipient's letters or none: the third recipient's are too many.
    EXPECT_EQ(cli({"combine", "--auto"}).exitCode, 2);
    EXPECT_EQ(cli({"list"}).objects.size(), 5);
    ASSERT_EQ(cli({"delete", id(5)}).exitCode, 0);
    const CliRun automatic = cli({"combine", "--auto"});
    ASSERT_EQ(automatic.exitCode, 0);
    ASSERT_EQ(automatic.objects.size(), 1);
    EXPECT_EQ(automatic.objects[0]["members"].toVariant().toList(), (QVariantList{ids[2], ids[3]}));
    EXPECT_EQ(cli({"list"}).objects.size(), 3);

    const CliRun notACollection = cli({"separate", id(4)});
    EXPECT_EQ(notACollection.exitCode, 2);
    EXPECT_TRUE(error(notACollection).startsWith("Derzeit sind keine zusammengefassten Sendungen ausgewählt."));
    ASSERT_EQ(cli({"separate", id(1)}).exitCode, 0);
    EXPECT_EQ(listedPages(), (std::map<qint64, int>{{ids[0], 4}, {ids[1], 5}, {ids[2], 3}, {ids[4], 6000}}));
}

// Another program (the client, a second velmora-cli) holds main.db past the
// busy time-out: the change is refused as a change the rules refuse, and made
// once the file is free.
TEST_F(CliProcessTest, AChangeOfARegisterAnotherProgramHoldsIsRefused) {
    ASSERT_TRUE(QDir().mkpath(appData));
    Database db = openCurrentDatabase(appData + "main.db", appData + "Velmora.ini");
    NewMailing mailing;
    mailing.recipient = "Max Muster\nHauptstr. 1\n12345 Berlin";
    mailing.pageCount = 1;
    mailing.pdf = "%PDF-1.4";
    mailing.options = {1, 1};  // inland, in colour
    mailing.paperName = "Ohne";
    const QString id = QString::number(AddToDb(db, mailing, QDate::currentDate().addDays(90), [](const QString&) {}));
    const auto colour = [&] { return db.queryValue("SELECT Color FROM Mailings"); };
    qputenv("VELMORA_BUSY_TIMEOUT_MS", "200");
    const auto standardTimeout = qScopeGuard([] { qunsetenv("VELMORA_BUSY_TIMEOUT_MS"); });

    db.begin({}, "EXCLUSIVE");
    const CliRun locked = cli({"set", id, "color", "0"});
    EXPECT_EQ(locked.exitCode, 2);
    ASSERT_EQ(locked.objects.size(), 1);
    EXPECT_TRUE(locked.objects[0]["error"].toString().startsWith("Die Änderung konnte nicht gespeichert werden."))
        << locked.objects[0]["error"].toString().toStdString();
    EXPECT_EQ(colour(), 1);
    db.rollback();

    const CliRun released = cli({"set", id, "color", "0"});
    EXPECT_EQ(released.exitCode, 0);
    EXPECT_EQ(colour(), 0);
}

// A damaged register is named with its damage and left as it is; repair
// keeps a copy beside it, and the register opens again.
TEST_F(CliProcessTest, ADamagedRegisterIsNamedAndRepairedOnRequest) {
    ASSERT_EQ(cli({"split", sixLetterJob(true), "--mode", "1"}).exitCode, 0);
    const QString path = appData + "main.db";
    QByteArray bytes = readFile(path);
    ASSERT_GT(bytes.size(), 8 * 4096);
    bytes.replace(bytes.size() / 2 / 4096 * 4096, 4096, QByteArray(4096, '\x5a'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    for (const QStringList& command : {QStringList{"list"}, QStringList{"set", "--checked", "color", "0"}}) {
        const CliRun refused = cli(command);
        EXPECT_EQ(refused.exitCode, 2);
        ASSERT_EQ(refused.objects.size(), 1);
        EXPECT_TRUE(refused.objects[0]["error"].toString().startsWith("Die Datenbankdatei " + path + " ist beschädigt"))
            << refused.objects[0]["error"].toString().toStdString();
        EXPECT_EQ(refused.objects[0]["repair"].toString(), "velmora-cli repair");
        EXPECT_EQ(readFile(path), bytes);
    }

    const CliRun repaired = cli({"repair"});
    EXPECT_EQ(repaired.exitCode, 0);
    ASSERT_EQ(repaired.objects.size(), 1);
    EXPECT_TRUE(repaired.objects[0]["repaired"].toBool());
    EXPECT_EQ(readFile(repaired.objects[0]["copy"].toString()), bytes);
    const CliRun listed = cli({"list"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_GE(listed.objects.size(), 1);
    EXPECT_LE(listed.objects.size(), 6);

    const CliRun again = cli({"repair"});
    EXPECT_EQ(again.exitCode, 0);
    ASSERT_EQ(again.objects.size(), 1);
    EXPECT_FALSE(again.objects[0]["repaired"].toBool());
}

// A data folder that cannot be written (a read-only mount, a full quota) ends
// the start as every refusal does: a JSON error and exit code 2.
TEST_F(CliProcessTest, AReadOnlyDataFolderIsRefusedWithAJsonError) {
    ASSERT_EQ(cli({"list"}).exitCode, 0);
    if (::geteuid() != 0 || ::mount(qPrintable(appData), qPrintable(appData), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a read-only bind mount needs root";
    const auto unmount = qScopeGuard([&] { ::umount2(qPrintable(appData), MNT_DETACH); });
    ASSERT_EQ(::mount(nullptr, qPrintable(appData), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    const CliRun refused = cli({"set", "--checked", "color", "0"});
    EXPECT_EQ(refused.exitCode, 2);
    ASSERT_EQ(refused.objects.size(), 1);
    EXPECT_TRUE(refused.objects[0]["error"].toString().contains(appData))
        << refused.objects[0]["error"].toString().toStdString();
}

// The same job scanned: every page a picture, every recipient read by text recognition.
TEST_F(CliProcessTest, SplitTellsRecipientsReadFromPictures) {
    const QString scan = folders.path("Serienbrief gescannt.pdf");
    ASSERT_EQ(QProcess::execute("gs", {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfimage8", "-r200",
                                       "-sOutputFile=" + scan, sampleJob("000000000000001Serienbrief Dezember.ps")}),
              0);
    const CliRun split = cli({"split", scan, "--mode", "1"});
    ASSERT_EQ(split.exitCode, 0);
    ASSERT_EQ(split.objects.size(), 6);
    for (const QJsonObject& letter : split.objects) EXPECT_TRUE(letter["ocr"].toBool());
}

TEST_F(CliProcessTest, AnUnreadableCountryListIsReportedAndTheJobStays) {
    QDir().mkpath(appData + "regions.csv");  // there, but no file to read
    const QString job = sampleJob("000000000000001Serienbrief Dezember.ps");
    const CliRun split = cli({"split", job, "--mode", "1"});
    EXPECT_EQ(split.exitCode, 2);
    ASSERT_EQ(split.objects.size(), 1);
    EXPECT_TRUE(split.objects[0]["error"].toString().contains("regions.csv"))
        << split.objects[0]["error"].toString().toStdString();
    EXPECT_TRUE(QFile::exists(job));
    EXPECT_EQ(cli({"list"}).objects.size(), 0);
}

TEST_F(CliProcessTest, BadArguments) {
    for (const QStringList& args :
         {QStringList{}, QStringList{"split"}, QStringList{"split", "x.pdf", "--mode", "4"},
          QStringList{"split", "x.pdf", "--mode", "3", "--pages", "0"}, QStringList{"frobnicate"}})
        EXPECT_EQ(cli(args).exitCode, 1) << args.join(' ').toStdString();
}

// A run that ends at any moment leaves its job whole: either every letter is
// stored and the job file is gone, or no letter is stored (none listed, none
// left for a later run to find) and the job is still pending. The next start
// settles what the crash left, and a second split stores the job exactly once.
TEST_F(CliProcessTest, ACrashLeavesTheJobCompleteOrUntouched) {
    const struct {
        bool postScript;
        const char* crashAt;
        bool stored;
    } cases[] = {
        {true, "converted", false}, {true, "letter:1", false},  {true, "letter:5", false},
        {true, "finished", true},   {false, "letter:3", false}, {false, "finished", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.postScript ? "print job, " : "PDF job, ") + c.crashAt);
        QDir(appData).removeRecursively();
        const QString job = sixLetterJob(c.postScript);

        EXPECT_EQ(cli({"split", job, "--mode", "1"}, c.crashAt).exitCode, 86);
        EXPECT_EQ(cli({"list"}).objects.size(), c.stored ? 6 : 0);
        EXPECT_EQ(QFile::exists(job), !c.stored);
        EXPECT_EQ(unfinishedLetters(), 0);
        EXPECT_TRUE(privateTempIsEmpty());

        if (!c.stored) {
            EXPECT_EQ(cli({"split", job, "--mode", "1"}).exitCode, 0);
        }
        EXPECT_EQ(cli({"list"}).objects.size(), 6);
        EXPECT_FALSE(QFile::exists(job));
        QFile::remove(job);
    }
}

// The same with a real SIGKILL while the letters of a long print job are being
// stored; the job is long enough that a busy machine cannot finish it between
// the first stored letters and the kill.
TEST_F(CliProcessTest, KilledWhileStoringLeavesNothingAndTheJobPending) {
    const QString job = folders.path("000000000000004Rundschreiben.ps");
    ASSERT_EQ(QProcess::execute(
                  "python3", {VELMORA_SOURCE_DIR "/tools/letters/letters.py", "--letters", "200", "--pages", "1", job}),
              0);
    QProcess split;
    prepare(split, {"split", job, "--mode", "1"});
    split.setStandardOutputFile(QProcess::nullDevice());
    split.setStandardErrorFile(folders.path("split-stderr.txt"));
    split.start();
    // The kill must fall while letters are being stored; a split that ends
    // before the poll sees them cannot show that, and the test says so.
    ASSERT_TRUE(waitFor([&] { return unfinishedLetters() >= 2 || split.waitForFinished(0); }, 120000))
        << "unfinished letters: " << unfinishedLetters() << ", velmora-cli waits in "
        << readFile(QStringLiteral("/proc/%1/wchan").arg(split.processId())).toStdString() << ", its children: "
        << readFile(QStringLiteral("/proc/%1/task/%1/children").arg(split.processId())).toStdString()
        << ", its errors: " << readFile(folders.path("split-stderr.txt")).toStdString();
    if (split.state() != QProcess::Running) GTEST_SKIP() << "The split ended before letters were seen being stored.";
    ::kill(pid_t(split.processId()), SIGKILL);
    ASSERT_TRUE(split.waitForFinished(60000));

    EXPECT_EQ(cli({"list"}).objects.size(), 0);
    EXPECT_TRUE(QFile::exists(job));
    EXPECT_TRUE(privateTempIsEmpty());
    EXPECT_EQ(cli({"split", job, "--mode", "1"}).exitCode, 0);
    EXPECT_EQ(cli({"list"}).objects.size(), 200);
}

// A print job that never ends: SIGTERM and SIGINT end Ghostscript and the
// program at once, store nothing and leave the job pending.
TEST_F(CliProcessTest, StopSignalsEndANeverEndingPrintJob) {
    const QString job = folders.path("000000000000005Endlos.ps");
    QFile endless(job);
    ASSERT_TRUE(endless.open(QIODevice::WriteOnly));
    endless.write("%!PS\n{ } loop\n");
    endless.close();
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess split;
        prepare(split, {"split", job, "--mode", "1"});
        split.start();
        // The converted file is made just before Ghostscript starts.
        ASSERT_TRUE(waitFor([&] { return !privateTempIsEmpty() && processesUsing(job) >= 2; }, 60000));
        ::kill(pid_t(split.processId()), signal);
        ASSERT_TRUE(split.waitForFinished(60000));
        EXPECT_EQ(split.exitCode(), 128 + signal);
        EXPECT_EQ(processesUsing(job), 0);
        EXPECT_TRUE(QFile::exists(job));
        EXPECT_TRUE(privateTempIsEmpty());
        EXPECT_EQ(cli({"list"}).objects.size(), 0);
    }
}

// What the program writes is its user's alone: the data folders, main.db and
// the logs, and the temporary folder. A folder of the temporary folder's name
// planted by someone else (here a symbolic link) is passed over.
TEST_F(CliProcessTest, FilesOfAFreshDataFolderArePrivate) {
    const QString planted = folders.path("planted");
    QDir().mkpath(planted);
    ASSERT_TRUE(QFile::link(planted, privateTemp));
    qputenv("VELMORA_DEBUGLOG", "1");
    const CliRun split = cli({"split", sixLetterJob(true), "--mode", "1"});
    qunsetenv("VELMORA_DEBUGLOG");
    ASSERT_EQ(split.exitCode, 0);

    for (const QString& folder : {folders.path("appdata/velmora"), appData, appData + "unprocessed"})
        if (QFileInfo::exists(folder)) {
            EXPECT_EQ(permissions(folder), 0700) << folder.toStdString();
        }
    for (const QString& file : {appData + "main.db", appData + "debuglog.txt"})
        EXPECT_EQ(permissions(file), 0600) << file.toStdString();
    EXPECT_TRUE(QDir(planted).isEmpty());
    const QStringList ownTemp = QDir(systemTemp).entryList({"velmora-*"}, QDir::Dirs | QDir::NoSymLinks);
    ASSERT_EQ(ownTemp.size(), 1);
    EXPECT_EQ(permissions(systemTemp + '/' + ownTemp[0]), 0700);
}

// Copies of stored letters without the window: one version as a file, the
// file export copies into a folder, and printed copies through a private cupsd.
TEST_F(CliProcessTest, ComposesExportsAndPrintsCopiesOfStoredLetters) {
    ASSERT_EQ(cli({"split", sampleJob("000000000000001Serienbrief Dezember.ps"), "--mode", "1"}).exitCode, 0);
    const auto pdfPages = [](const QString& path) {
        QProcess info;
        info.start("pdfinfo", {path});
        info.waitForFinished();
        const QString output = QString::fromUtf8(info.readAllStandardOutput());
        const qsizetype at = output.indexOf("Pages:");
        return at < 0 ? -1 : output.mid(at + 6).section('\n', 0, 0).trimmed().toInt();
    };

    for (const char* version : {"preview", "upload", "export", "print"}) {
        const QString file = folders.path(QStringLiteral("letter-%1.pdf").arg(version));
        const CliRun compose = cli({"compose", "1", "--version", version, "-o", file});
        ASSERT_EQ(compose.exitCode, 0) << version;
        ASSERT_EQ(compose.objects.size(), 1);
        EXPECT_EQ(compose.objects[0]["file"].toString(), file);
        EXPECT_EQ(pdfPages(file), 2) << version;
    }
    EXPECT_EQ(cli({"compose", "1", "--version", "draft", "-o", folders.path("x.pdf")}).exitCode, 1);
    EXPECT_EQ(cli({"compose", "99", "--version", "upload", "-o", folders.path("x.pdf")}).exitCode, 2);

    const QString exportFolder = folders.path("export");
    QDir().mkpath(exportFolder);
    const CliRun exported = cli({"export", "2", "1", exportFolder});
    ASSERT_EQ(exported.exitCode, 0);
    ASSERT_EQ(exported.objects.size(), 2);
    EXPECT_EQ(exported.objects[0]["id"].toInt(), 2);
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    for (const QJsonObject& line : exported.objects) {
        EXPECT_TRUE(QFileInfo(line["file"].toString()).fileName().startsWith(today + " - "))
            << line["file"].toString().toStdString();
        EXPECT_EQ(pdfPages(line["file"].toString()), 2);
    }
    EXPECT_EQ(cli({"export", "1", folders.path("missing")}).exitCode, 2);
    EXPECT_EQ(cli({"export", exportFolder}).exitCode, 1) << "no letters named";

    QDir(folders.path("")).mkpath("cups");
    // cupsd and the backend run as lp and must reach the folders inside.
    QFile::setPermissions(folders.path(""), QFile::Permissions(0x7711));
    PrivateCupsServer cups(folders.path("cups"));
    if (const QString why = cups.start(); !why.isEmpty())
        GTEST_SKIP() << "No private CUPS server could be started: " << qPrintable(why);
    const QString jobs = folders.path("jobs");
    ASSERT_EQ(cups.addFileQueue("Kopien", jobs), QString());
    qputenv("CUPS_SERVER", cups.clientEnvironment().value("CUPS_SERVER").toUtf8());
    ASSERT_EQ(cli({"check", "--none"}).exitCode, 0);
    ASSERT_EQ(cli({"check", "3"}).exitCode, 0);
    const CliRun printed = cli({"print", "--checked", "--printer", "Kopien"});
    qunsetenv("CUPS_SERVER");
    ASSERT_EQ(printed.exitCode, 0);
    ASSERT_EQ(printed.objects.size(), 1);
    EXPECT_EQ(printed.objects[0]["id"].toInt(), 3);
    const int job = printed.objects[0]["printJob"].toInt();
    ASSERT_GT(job, 0);
    const PrivateCupsServer::JobEnd end = cups.waitForJobEnd(job);
    ASSERT_EQ(end.backendStatus, 0) << qPrintable(end.log);
    EXPECT_EQ(pdfPages(QStringLiteral("%1/job-%2.pdf").arg(jobs).arg(job)), 2);
}

}  // namespace
