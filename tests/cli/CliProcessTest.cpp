// velmora-cli as automation uses it: a real process on the built program
// folder, with both data roots in a temporary folder.
#include "QtPrinters.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode;
    QList<QJsonObject> objects;
};

class CliProcessTest : public ::testing::Test {
protected:
    TestFolders folders;
    QString appData = folders.path("appdata/velmora/sandbox/");

    CliRun cli(const QStringList& args) {
        QProcess process;
        process.start(QStringLiteral(VELMORA_PROGRAM_DIR "/velmora-cli"), args);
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
};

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

    ASSERT_EQ(cli({"delete", "--checked"}).exitCode, 0);
    EXPECT_EQ(cli({"list"}).objects.size(), 4);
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

}  // namespace
