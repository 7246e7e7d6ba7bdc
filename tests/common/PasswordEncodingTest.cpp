/*
 * Checks the reversible text form in which passwords are stored: its length, its character range,
 * and where decoding ends.
 */
#include "common/PasswordEncoding.h"

#include <gtest/gtest.h>

namespace {

// Six bits go into each character, rounded up and without padding: "abcd" has 32 bits and needs 6
// characters.
TEST(PasswordEncoding, EncodedLengthFollowsSixBitGroups) {
    const std::pair<const char*, int> cases[] = {{"", 0}, {"a", 2}, {"ab", 3}, {"abc", 4}, {"abcd", 6}};
    for (const auto& [plain, length] : cases) EXPECT_EQ(password::encode(plain).size(), length) << plain;
}

TEST(PasswordEncoding, RoundTripsLatin1AndNeverStoresThePlainText) {
    for (const QString& plain :
         {QString("geheim"), QString("P@ss w0rd!"), QString::fromUtf8("Müß€"), QString(QChar(0xFF))}) {
        // The value with the euro sign is skipped here, as that sign lies outside Latin-1.
        if (!password::isEncodable(plain)) continue;
        const QString stored = password::encode(plain);
        EXPECT_NE(stored, plain);
        EXPECT_EQ(password::decode(stored), plain);
        for (QChar c : stored) EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127);
    }
    EXPECT_FALSE(password::isEncodable(QString::fromUtf8("€")));
}

TEST(PasswordEncoding, DecodingStopsAtAForeignCharacter) {
    const QString stored = password::encode("abcdef");  // every 4 characters carry 3 bytes
    // The first four characters decode to "abc"; everything from the '#' on is dropped.
    EXPECT_EQ(password::decode(stored.left(4) + '#' + stored.mid(4)), "abc");
    EXPECT_EQ(password::decode("#" + stored), "");
    EXPECT_EQ(password::decode(""), "");
}

}  // namespace
