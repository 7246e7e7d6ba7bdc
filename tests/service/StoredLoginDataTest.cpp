// The login data of Velmora.ini where no keyring answers: the password encoded
// in the file, and files written before the keyring was used.
#include "client/service/StoredLoginData.h"

#include "common/PasswordEncoding.h"
#include "common/ProfileFile.h"

#include "KeyringTestSupport.h"
#include "QtPrinters.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredLoginDataTest, WithoutKeyringThePasswordIsEncodedInTheFileOnlyWhenTheUserAgreed) {
    TestFolders folders;
    WithoutKeyring withoutKeyring{folders.path()};
    const QString ini = folders.path("Velmora.ini");
    const PasswordKeyring keyring{"velmora-test"};
    profile::writeString(ini, "userdata", "userid", "alt@example.org");

    EXPECT_FALSE(storedlogin::save(ini, {"erika@example.org", "Geheim 7ü"}, keyring, FileFallback::Refused));
    EXPECT_EQ(profile::readString(ini, "userdata", "userid"), "alt@example.org");
    // The place is Nowhere because the file has neither an encoded password nor the keyring
    // marker.
    EXPECT_EQ(storedlogin::passwordPlace(ini), PasswordPlace::Nowhere);

    EXPECT_TRUE(storedlogin::save(ini, {"erika@example.org", "Geheim 7ü"}, keyring, FileFallback::Allowed));
    EXPECT_EQ(storedlogin::passwordPlace(ini), PasswordPlace::File);

    EXPECT_EQ(profile::readString(ini, "userdata", "userid"), "erika@example.org");
    EXPECT_EQ(profile::readString(ini, "userdata", "password"), password::encode("Geheim 7ü"));
    // With 1 here, load would ask the keyring and leave the encoded value unread.
    EXPECT_EQ(profile::readString(ini, "userdata", "password_in_keyring"), "0");
    const LoginData read = storedlogin::load(ini, keyring);
    EXPECT_EQ(read.userName, "erika@example.org");
    EXPECT_EQ(read.password, "Geheim 7ü");
}

// A missing password_in_keyring has to count like 0: a load that took it for 1 would give up the
// password whenever no keyring answers.
TEST(StoredLoginDataTest, AFileWithoutTheKeyringMarkerIsReadFromTheFile) {
    TestFolders folders;
    WithoutKeyring withoutKeyring{folders.path()};
    const QString ini = folders.path("Velmora.ini");
    profile::writeString(ini, "userdata", "userid", "max@example.org");
    profile::writeString(ini, "userdata", "password", password::encode("alt"));

    EXPECT_EQ(storedlogin::load(ini, PasswordKeyring{"velmora-test"}).password, "alt");
}

TEST(StoredLoginDataTest, AKeyringThatDoesNotAnswerGivesNoPasswordRatherThanAnOldOne) {
    TestFolders folders;
    WithoutKeyring withoutKeyring{folders.path()};
    const QString ini = folders.path("Velmora.ini");
    // The file says the keyring holds the password; an encoded value left
    // beside it is stale and must not be sent.
    profile::writeString(ini, "userdata", "userid", "max@example.org");
    profile::writeString(ini, "userdata", "password", password::encode("alt"));
    profile::writeString(ini, "userdata", "password_in_keyring", "1");

    const LoginData read = storedlogin::load(ini, PasswordKeyring{"velmora-test"});
    EXPECT_EQ(read.userName, "max@example.org");
    // The user name still comes from the file; the missing password alone makes isComplete false.
    EXPECT_EQ(read.password, "");
    EXPECT_FALSE(read.isComplete());
}

// Latin-1 is the limit: letters such as Ä and ß lie within U+0000 to U+00FF, while the euro sign
// at U+20AC and Cyrillic letters do not.
TEST(StoredLoginDataTest, OnlyPasswordsTheFileCanHoldAreStorable) {
    EXPECT_TRUE(storedlogin::isStorable(QString::fromUtf8("Gehe!m ÄÖÜß é")));
    EXPECT_FALSE(storedlogin::isStorable(QString::fromUtf8("Geheim €")));
    EXPECT_FALSE(storedlogin::isStorable(QString::fromUtf8("Пароль")));
}

}  // namespace
