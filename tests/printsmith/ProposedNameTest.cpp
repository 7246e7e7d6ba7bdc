#include "printsmith/ProposedName.h"

#include "PrintJobs.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* title;  // the job title between the printer's prefix and ".tmp"
    const char* proposed;
};

class ProposedNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProposedNameTest, DropsPrefixExtensionAndWordPrefix) {
    const QString jobFile = jobPrefix + QString::fromUtf8(GetParam().title) + ".tmp";
    EXPECT_EQ(proposedPdfName(jobFile), QString::fromUtf8(GetParam().proposed));
}

INSTANTIATE_TEST_SUITE_P(
    Titles, ProposedNameTest,
    ::testing::Values(NameCase{"Angebot", "Angebot.pdf"}, NameCase{"Microsoft Word - Angebot", "Angebot.pdf"},
                      NameCase{"MICROSOFT word - Angebot", "Angebot.pdf"},
                      // A dot-suffix left in the title is taken as its extension.
                      NameCase{"Stand 1.2", "Stand 1.pdf"},
                      NameCase{"Microsoft Word - Brief an Jörg.docx", "Brief an Jörg.pdf"},
                      NameCase{"Rechnung.pdf", "Rechnung.pdf"},
                      // Every occurrence goes, also inside the title.
                      NameCase{"Kopie von Microsoft Word - Microsoft Word - Bericht", "Kopie von Bericht.pdf"},
                      NameCase{"Excel - Tabelle", "Excel - Tabelle.pdf"}, NameCase{"", ".pdf"}));

TEST(ProposedName, ANameShorterThanThePrefixLeavesOnlyTheExtension) { EXPECT_EQ(proposedPdfName("kurz.ps"), ".pdf"); }

}  // namespace
