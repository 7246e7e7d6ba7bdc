/*
 * Checks how cost centre names are cleaned, how the user is told about it, and how a table
 * survives a round trip through an ini file. validateCostCentres edits the list it is given and
 * returns two counts, which costCentreCorrectionMessages turns into sentences. CostCentreTable
 * goes out through save and comes back through load without its unnamed rows.
 */
#include "client/register/CostCentreSettings.h"
#include "common/ProfileFile.h"

#include "TestFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(CostCentreSettings, ValidationCleansNamesAndCountsWhatChanged) {
    // Six of these eight entries come back different while the counts add up to 3 + 2 = 5, so the
    // counts are not simply the number of altered rows.
    QStringList names = {" ohne ",
                         "Vertrieb",
                         "Büro Köln",
                         "  Lager-3_a ",
                         "Sehr lange Kostenstelle 1",
                         "Einkauf/Verkauf",
                         "",
                         "Entwicklungsabteilung"};

    const CostCentreCorrections corrections = validateCostCentres(names);

    // Names are cut to 18 characters, and emptied rows keep their places, so positions in the list
    // do not shift.
    EXPECT_EQ(names, (QStringList{"", "Vertrieb", "Bro Kln", "Lager-3_a", "Sehr lange Kostens", "EinkaufVerkauf", "",
                                  "Entwicklungsabteil"}));
    EXPECT_EQ(corrections.changed, 3);
    EXPECT_EQ(corrections.shortened, 2);
}

TEST(CostCentreSettings, MessagesTellOneOrMany) {
    const struct {
        CostCentreCorrections corrections;
        QStringList endings;
    } cases[] = {
        {{0, 0}, {}},
        {{1, 0}, {"Bei einer Kostenstellenbezeichnung wurden daher ungültige Zeichen entfernt."}},
        {{3, 2},
         {"Bei 3 Kostenstellenbezeichnungen wurden daher ungültige Zeichen entfernt.",
          "Daher wurden 2 Bezeichnungen automatisch gekürzt."}},
        {{0, 1}, {"Daher wurde eine Bezeichnung automatisch gekürzt."}},
    };
    for (const auto& c : cases) {
        const QStringList messages = costCentreCorrectionMessages(c.corrections);
        // Stops the test before the loop could index past the expected endings.
        ASSERT_EQ(messages.size(), c.endings.size());
        for (int i = 0; i < messages.size(); ++i)
            EXPECT_TRUE(messages[i].endsWith(c.endings[i])) << messages[i].toStdString();
    }
}

// The default is stored as its position among the names that are not empty.
TEST(CostCentreSettings, TheDefaultCountsOnlyNamedRows) {
    TestFolders folders;
    const QString ini = folders.path("Velmora.ini");
    CostCentreTable table;
    table.names = {"Vertrieb", "", "Lager Nord", "Einkauf"};
    // Row 2 is the second named row, so 2 is stored, counted from one. After loading it is row 1
    // of three names, counted from zero.
    table.defaultRow = 2;

    table.save(ini);

    EXPECT_EQ(profile::readInt(ini, "userdata", "defaultcostcentre", -1), 2);
    const CostCentreTable read = CostCentreTable::load(ini);
    EXPECT_EQ(read.names, (QStringList{"Vertrieb", "Lager Nord", "Einkauf"}));
    EXPECT_EQ(read.defaultRow, 1);

    // -1 stands for no default, and saving it must replace the 2 already in the same file.
    table.defaultRow = -1;
    table.save(ini);
    EXPECT_EQ(CostCentreTable::load(ini).defaultRow, -1);
}

}  // namespace
