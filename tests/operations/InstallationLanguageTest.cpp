// The language an installation opens in: the user's choice in Velmora.ini,
// else the provider's in global.ini, else German.
#include "client/base/Localisation.h"
#include "client/operations/Installation.h"
#include "common/ProfileFile.h"

#include "TestFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(InstallationLanguageTest, VelmoraIniBeforeGlobalIniBeforeGerman) {
    const struct {
        const char* name;
        const char* userChoice;        // [settings] lang of Velmora.ini, nullptr: not set
        const char* providerLanguage;  // [settings] lang of global.ini, nullptr: not set
        const char* expected;
    } cases[] = {
        {"the user's choice", "en", "de", "en"},
        {"the provider's language", nullptr, "en", "en"},
        {"an empty choice means the provider's", "", "en", "en"},
        {"German without either", nullptr, nullptr, "de"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolders folders;
        const QString program = folders.path("program/");
        QDir().mkpath(program + "res");
        QFile table(program + "res/lang.csv");
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("parameter,de,en\nclient_language,Deutsch,English\n");
        table.close();
        Localisation::load(program + "res/lang.csv");
        // The shipped provider configuration with the case's language line.
        QFile shipped(QStringLiteral(VELMORA_SOURCE_DIR "/res/global.ini"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QByteArray global = shipped.readAll().replace("lang=de\n", "");
        if (c.providerLanguage)
            global.replace("[settings]\n", "[settings]\nlang=" + QByteArray(c.providerLanguage) + "\n");
        QFile provider(program + "res/global.ini");
        ASSERT_TRUE(provider.open(QIODevice::WriteOnly));
        provider.write(global);
        provider.close();
        Installation installation({[](const QString&) {}, QString(), program});
        if (c.userChoice) {
            QDir().mkpath(folders.path("appdata/velmora/sandbox"));
            profile::writeString(folders.path("appdata/velmora/sandbox/Velmora.ini"), "settings", "lang", c.userChoice);
        }

        ASSERT_TRUE(installation.open().ok());

        EXPECT_EQ(Localisation::language(), c.expected);
        EXPECT_EQ(Localisation::text("client_language"), c.expected == QString("en") ? "English" : "Deutsch");
    }
    // The shipped table again, for the tests that follow in this program.
    Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv");
    Localisation::setLanguage("de");
}

}  // namespace
