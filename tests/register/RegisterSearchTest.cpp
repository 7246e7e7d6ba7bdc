/*
 * Checks the search of the register, from the typed text to the mailings found.
 * registerSearchPattern turns the text into a LIKE pattern, and the fixture's load applies a
 * RegisterSearch with two date bounds and a text to one page. Pattern building is tested on
 * strings alone, the rest on stored letters whose ids are compared in the order they were added.
 */
#include "client/register/RegisterSearch.h"

#include "RegisterFixture.h"

namespace {

TEST(RegisterSearchPatternTest, WildcardsTranslateAndLikeCharactersStandForThemselves) {
    // A star becomes %, a dot becomes _, and the result is wrapped in % so that it matches
    // anywhere in the text. Percent sign, underscore and backslash get a backslash in front: the
    // two characters \% turn into \\\% between the outer signs.
    const struct {
        const char* text;
        const char* pattern;
    } cases[] = {
        {"Rechnung", "%Rechnung%"},
        {"Rechnung*2024", "%Rechnung%2024%"},
        {"Ma.er", "%Ma_er%"},
        {"100%", "%100\\%%"},
        {"snake_case", "%snake\\_case%"},
        {"C:\\temp", "%C:\\\\temp%"},
        {"\\%", "%\\\\\\%%"},
        {"*.*", "%%_%%"},
    };
    for (const auto& c : cases) EXPECT_EQ(registerSearchPattern(c.text), c.pattern) << c.text;
}

class RegisterSearchTest : public RegisterTest {};

TEST_F(RegisterSearchTest, TextSearchFindsTheLettersWhoseTextMatches) {
    const char* const texts[] = {"Zahlung zu 100% fällig",
                                 "Zahlung zu 1000 EUR fällig",
                                 "Rechnung Nr. 5 vom Mai 2024",
                                 "Mahnung an Herrn Maier",
                                 "Mahnung an Herrn Mayer",
                                 "Ablage unter C:\\temp\\briefe",
                                 "Feld snake_case",
                                 "Feld snakeXcase"};
    // Ids are kept in the order of the texts, so id[3] belongs to "Maier" and id[4] to "Mayer".
    QList<qint32> id;
    for (const char* text : texts) {
        NewMailing mailing = letter();
        mailing.text = QString::fromUtf8(text);
        id << qint32(add(mailing));
    }
    // "100%" must not find the 1000 EUR letter, which an unescaped percent sign would let through;
    // "snake_case" and "snake.case" show the same for the underscore. "rechnung*2024" also shows
    // that upper and lower case are not told apart, and an empty search finds every letter.
    const struct {
        const char* search;
        QList<qint32> found;
    } cases[] = {
        {"", id},
        {"100%", {id[0]}},
        {"100", {id[0], id[1]}},
        {"rechnung*2024", {id[2]}},
        {"Ma.er", {id[3], id[4]}},
        {"C:\\temp", {id[5]}},
        {"snake_case", {id[6]}},
        {"snake.case", {id[6], id[7]}},
        {"Kündigung", {}},
    };
    for (const auto& c : cases) {
        RegisterSearch search;
        search.text = QString::fromUtf8(c.search);
        EXPECT_EQ(ids(load(RegisterPage::ReadyToSend, search)), c.found) << c.search;
    }
}

TEST_F(RegisterSearchTest, DateBoundsIncludeBothWholeDays) {
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    const QDate tomorrow = today.addDays(1);
    // No add time is set for the first letter, so it counts as stored now. The same object is then
    // reused with times right at the edges of a day.
    NewMailing mailing = letter();
    const qint64 storedNow = add(mailing);
    mailing.addTime = QDateTime(yesterday, QTime(23, 59, 59, 999));
    const qint64 lastOfYesterday = add(mailing);
    mailing.addTime = QDateTime(today, QTime(0, 0));  // stored as the date alone
    const qint64 midnight = add(mailing);
    mailing.addTime = QDateTime(today, QTime(23, 59, 59, 999));
    const qint64 lastOfToday = add(mailing);
    // One millisecond after midnight is already outside a search that ends today.
    mailing.addTime = QDateTime(tomorrow, QTime(0, 0, 0, 1));
    const qint64 firstOfTomorrow = add(mailing);

    // A midnight entry has no time part in the store and must still fall inside a search starting
    // that day. Bounds in the wrong order find nothing.
    const struct {
        QDate from, to;
        QList<qint64> found;
    } cases[] = {
        {QDate(2000, 1, 1), today, {storedNow, lastOfYesterday, midnight, lastOfToday}},
        {today, today, {storedNow, midnight, lastOfToday}},
        {yesterday, yesterday, {lastOfYesterday}},
        {tomorrow, tomorrow, {firstOfTomorrow}},
        {tomorrow, today, {}},
    };
    for (const auto& c : cases) {
        QList<qint64> found;
        for (const RegisterRow& row : load(RegisterPage::ReadyToSend, {c.from, c.to, {}})) found << row.id;
        EXPECT_EQ(found, c.found) << qPrintable(c.from.toString(Qt::ISODate) + " - " + c.to.toString(Qt::ISODate));
    }
}

TEST_F(RegisterSearchTest, SentPageSearchesTheTransferDate) {
    const QDate today = QDate::currentDate();
    NewMailing mailing = letter();
    // Both sent letters were added ten days ago, so a search by add date would find neither. The
    // unsent letter was added today and must stay off this page all the same.
    mailing.addTime = QDateTime(today.addDays(-10), QTime(9, 0));
    mailing.sentTime = QDateTime(today, QTime(10, 30));
    const qint64 sentToday = add(mailing);
    mailing.sentTime = QDateTime(today.addDays(-5), QTime(10, 30));
    add(mailing);
    add(letter());  // not sent

    EXPECT_EQ(ids(load(RegisterPage::Sent, {today, today, {}})), QList<qint32>{qint32(sentToday)});
}

}  // namespace
