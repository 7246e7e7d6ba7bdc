#include "printsmith/PdfConversion.h"

#include "platform/GhostscriptProgram.h"

#include "PrintJobs.h"
#include "QtPrinters.h"
#include "TestFolders.h"
#include "platform/QtTestApplication.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct ConversionCase {
    const char* name;
    QByteArray job;
    const char* target;  // file name chosen in the save dialog
};

// The conversion waits in an event loop, which needs an application object.
class PdfConversionTest : public ::testing::TestWithParam<ConversionCase> {
protected:
    PdfConversionTest() { ensureQtApplication(); }

    TestFolders folders;
    const QString ghostscript = platform::ghostscriptProgram(folders.path("program") + '/');
};

// Both kinds of jobs the printer writes become an A4 PDF whose text reads as
// printed, under exactly the chosen name.
TEST_P(PdfConversionTest, JobBecomesAnA4PdfWithItsText) {
    const QString job = folders.path(jobPrefix + "Brief.tmp");
    ASSERT_TRUE(writeJobFile(job, GetParam().job));
    const QString target = folders.path(QString::fromUtf8(GetParam().target));

    EXPECT_EQ(PdfConversion::convert(ghostscript, job, target), 0);
    EXPECT_EQ(pdfText(target), "Erika Mustermann Heidestraße 17 51147 Köln");
    EXPECT_EQ(pdfPageSize(target), "595 x 842");
    EXPECT_TRUE(QFile::exists(job)) << "deleting the job is not the conversion's business";
}

INSTANTIATE_TEST_SUITE_P(Jobs, PdfConversionTest,
                         ::testing::Values(ConversionCase{"PostScript", postScriptLetter(), "Brief an Köln.pdf"},
                                           ConversionCase{"Pdf", pdfLetter(), "100% Angebot.pdf"},
                                           ConversionCase{"PdfOnLetterPaper", pdfLetter(SimplePdfWriter::usLetter),
                                                          "Letter.pdf"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PdfConversion, GhostscriptOfTheProgramFolderComesFirst) {
    TestFolders folders;
    const QString programFolder = folders.path("program") + '/';
    EXPECT_EQ(platform::ghostscriptProgram(programFolder), "/usr/bin/gs");

    ASSERT_TRUE(writeJobFile(programFolder + "gs/bin/gs", "#!/bin/sh\n"));
    QFile::setPermissions(programFolder + "gs/bin/gs", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(platform::ghostscriptProgram(programFolder), programFolder + "gs/bin/gs");
}

// Every failure is a non-zero result: a Ghostscript that cannot start, a job it
// stops on, a target it cannot write.
TEST(PdfConversion, FailuresGiveANonZeroExitCode) {
    ensureQtApplication();
    TestFolders folders;
    const QString job = folders.path("job.tmp");
    const QString broken = folders.path("broken.tmp");
    ASSERT_TRUE(writeJobFile(job, postScriptLetter()));
    ASSERT_TRUE(writeJobFile(broken, brokenPostScript()));

    EXPECT_EQ(PdfConversion::convert(folders.path("no/gs"), job, folders.path("a.pdf")), -1);
    EXPECT_NE(PdfConversion::convert("/usr/bin/gs", broken, folders.path("b.pdf")), 0);
    EXPECT_NE(PdfConversion::convert("/usr/bin/gs", job, folders.path("missing/c.pdf")), 0);
    EXPECT_NE(PdfConversion::convert("/usr/bin/gs", folders.path("gone.tmp"), folders.path("d.pdf")), 0);
}

}  // namespace
