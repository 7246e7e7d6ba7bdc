// The answers of the service to uploads and cancellations: which bodies are
// read, and what their elements and balances become.
#include "client/service/ServiceAnswer.h"

#include <gtest/gtest.h>

namespace {

// read gives an empty optional for a body that is not well-formed and also for a well-formed one
// with a document type, so no entity is ever expanded. A missing element reads as "", just like an
// empty one. A received inside x is not found either: being somewhere below the root is not
// enough.
TEST(ServiceAnswerTest, OnlyWellFormedAnswersWithoutDocumentTypeAreRead) {
    const struct {
        const char* name;
        QByteArray body;
        bool read;
        QString received;
    } cases[] = {
        {"upload answer", "<?xml version=\"1.0\"?><upload><received>1</received><fund>9.5</fund></upload>", true, "1"},
        {"missing element reads empty", "<upload><fund>1</fund></upload>", true, ""},
        {"nested element of another name", "<upload><x><received>1</received></x></upload>", true, ""},
        {"UTF-8 whatever the declaration",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><received>K\xc3\xb6ln</received></a>", true,
         QStringLiteral("Köln")},
        {"empty body", "", false, ""},
        {"end tag mismatch", "<upload><received>1</recieved></upload>", false, ""},
        {"cut off", "<upload><received>1</received>", false, ""},
        {"internal entity", "<!DOCTYPE a [<!ENTITY e \"1\">]><a><received>&e;</received></a>", false, ""},
        {"external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a><received>&e;</received></a>",
         false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ServiceAnswer> answer = ServiceAnswer::read(c.body);
        EXPECT_EQ(answer.has_value(), c.read);
        if (answer) {
            EXPECT_EQ(answer->text("received"), c.received);
        }
    }
}

// The -1 sets an unreadable fund apart from a balance of 0. Blanks around the number are dropped,
// but a decimal comma makes it unreadable. nan and inf need a check of their own, since QString's
// number parsing accepts both.
TEST(ServiceAnswerTest, BalanceIsMinusOneWhenTheFundIsNoNumber) {
    const struct {
        QString fund;
        double balance;
    } cases[] = {{"12345", 12345}, {" 99.75 ", 99.75}, {"", -1}, {"12,5", -1}, {"nan", -1}, {"inf", -1}};
    for (const auto& c : cases) EXPECT_EQ(balanceFromFund(c.fund), c.balance) << c.fund.toStdString();
}

}  // namespace
