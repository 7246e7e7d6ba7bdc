// Opening an installation whose provider configuration names the service:
// the password and the letters go only to HTTPS addresses.
#include "client/operations/Installation.h"

#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(InstallationTest, ServiceAddressesMustBeHttps) {
    const QByteArray shipped = readFile(VELMORA_SOURCE_DIR "/res/global.ini");
    const QString backend = "127.0.0.1:8443/client-software/backend";
    const QString countryList = "127.0.0.1:8443/client-software/destlist.csv";
    const struct {
        const char* what;
        // The pairs are applied in order to the shipped text; an empty list leaves it as it is. In
        // the web interface case the leading newline ties the match to the start of a line, and
        // "\n;" turns that entry into an INI comment, so the refused address can only come from
        // the web interface entry.
        std::vector<std::pair<QByteArray, QByteArray>> replaced;  // in the shipped global.ini
        QString refusedAddress;                                   // empty: the installation opens
    } cases[] = {
        {"the shipped configuration", {}, {}},
        {"the scheme in capitals", {{"backend=https", "backend=HTTPS"}, {"destlist=https", "destlist=HTTPS"}}, {}},
        {"a plain endpoint", {{"backend=https", "backend=http"}}, "http://" + backend},
        {"a plain country list", {{"destlist=https", "destlist=http"}}, "http://" + countryList},
        {"addresses taken from a plain web interface",
         {{"webinterface=https", "webinterface=http"}, {"\nbackend=", "\n;"}, {"\ndestlist=", "\n;"}},
         "http://" + backend},
        {"an endpoint without a scheme", {{"backend=https://", "backend="}}, backend},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolders folders;
        // The trailing slash is needed because "res" is appended by plain concatenation.
        const QString programFolder = folders.path("program") + '/';
        copyFolder(VELMORA_SOURCE_DIR "/res", programFolder + "res");
        QByteArray config = shipped;
        for (const auto& [from, to] : c.replaced) {
            // replace() does nothing when the text is missing, so a reworded global.ini would make
            // the case run on the shipped configuration unnoticed.
            ASSERT_TRUE(config.contains(from));
            config.replace(from, to);
        }
        QFile global(programFolder + "res/global.ini");
        ASSERT_TRUE(global.open(QIODevice::WriteOnly | QIODevice::Truncate));
        global.write(config);
        // Closing flushes the buffered bytes before the installation reads the file.
        global.close();

        Installation installation({[](const QString&) {}, QString(), programFolder});
        const Outcome opened = installation.open();

        EXPECT_EQ(opened.ok(), c.refusedAddress.isEmpty()) << opened.message().toStdString();
        if (c.refusedAddress.isEmpty()) continue;
        EXPECT_EQ(opened.key(), "client_error_service_https");
        EXPECT_EQ(opened.message(), Localisation::format("client_error_service_https", {c.refusedAddress}));
        // The comparison above takes both sides from the message table; this one pins the German
        // wording and the position of the address in it.
        EXPECT_TRUE(opened.message().startsWith("Die Adresse " + c.refusedAddress)) << opened.message().toStdString();
    }
}

}  // namespace
