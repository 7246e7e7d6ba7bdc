/*
 * Checks how a list of cost centre names becomes one profile value and comes back, including names
 * that hold commas, quotes or blanks, and the empty list.
 */
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"

#include "QtPrinters.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(CostCentreList, StoredValueFormat) {
    EXPECT_EQ(costcentres::toStoredValue({"Buchhaltung", "Vertrieb Nord", "Lager"}),
              "\"Buchhaltung,\"Vertrieb Nord\",Lager\"");
    EXPECT_EQ(costcentres::toStoredValue({}), "\"\"");
}

// Written through the profile file and read back, as the settings page does.
TEST(CostCentreList, RoundTripThroughTheProfileFile) {
    TestFolders folders;
    const QString ini = folders.path("Velmora.ini");
    const QStringList cases[] = {
        {"Buchhaltung", "Vertrieb Nord", "Lager"},
        {"A, B", "say \"hi\"", "x"},
        {"Einzeln"},
        {},
    };
    for (const QStringList& names : cases) {
        // readString strips one outer pair of quotes, so fromStoredValue gets
        // Buchhaltung,"Vertrieb Nord",Lager without the enclosing pair; an empty list, stored as
        // two quotes, comes back as an empty string.
        profile::writeString(ini, "userdata", "costcentre", costcentres::toStoredValue(names));
        EXPECT_EQ(costcentres::fromStoredValue(profile::readString(ini, "userdata", "costcentre")), names);
    }
}

TEST(CostCentreList, BlanksDoNotSplit) {
    EXPECT_EQ(costcentres::fromStoredValue("Vertrieb Nord,Lager"), QStringList({"Vertrieb Nord", "Lager"}));
}

}  // namespace
