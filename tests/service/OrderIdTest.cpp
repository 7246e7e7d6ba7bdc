// Order ids: the same mailing of the same user always names the same order,
// whatever characters its recipient has.
#include "client/service/OrderId.h"

#include <gtest/gtest.h>

namespace {

TEST(OrderIdTest, DigestOfTheJoinedTextsWithOneQuestionMarkPerCharacterOutsideAscii) {
    const struct {
        const char* name;
        QString userName;
        qint64 id;
        QString recipient;
        QString added;
        const char* orderId;
    } cases[] = {
        {"ASCII only", "demo", 7, "Erika Mustermann * 51147 Koeln", "2024-03-05 14:07:09.123",
         "C28D05CEC05376F11C04547AFBD96FDB"},
        // "Heidestra?e 17 * 51147 K?ln"
        {"umlauts and sharp s", "demo", 7, "Erika Mustermann * Heidestraße 17 * 51147 Köln", "2024-03-05 14:07:09.123",
         "FD95F9CFBA32ADB34E0161F663CCA593"},
        // A character beyond the 16-bit range is one character: "Post ? * K?ln".
        {"character of two UTF-16 units", "demo", 7, "Post \U0001F4EE * Köln", "2024-03-05 14:07:09.123",
         "F099EF3907C799F54D919611A7EB52DE"},
        {"login name with an umlaut, creation at midnight", "jörg@example.de", 12, "A", "2024-03-05",
         "FC0B09257C2BED86CFFE893B88690025"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orderIdOf("sandbox", c.userName, c.id, c.recipient, c.added), QString::fromLatin1(c.orderId))
            << c.name;
}

}  // namespace
