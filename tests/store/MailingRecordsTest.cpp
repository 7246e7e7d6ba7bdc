/*
 * Covers three accesses to stored mailings: recording a transfer, clearing cost centres that are
 * no longer defined, and reading the data for a recipient preview. store() inserts a mailing with
 * its letter directly by SQL, so the cases don't depend on AddToDb. Stored columns are compared as
 * SQL literals, with quotes around text.
 */
#include "client/store/CostCentreCleanup.h"
#include "client/store/RecipientPreviewData.h"
#include "client/store/TransferRecord.h"

#include "MailingStoreFixture.h"

#include <QVariant>

#include <ctime>

namespace {

// Sets the process's time zone for its lifetime.
class TimeZone {
public:
    // Both members are initialised before the body changes TZ. qgetenv gives an empty array for an
    // unset variable as well as for an empty one, so hadPrevious is needed to restore the right
    // state.
    explicit TimeZone(const char* zone) : previous(qgetenv("TZ")), hadPrevious(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // The C library takes up a changed TZ for certain only after tzset().
        tzset();
    }
    ~TimeZone() {
        if (hadPrevious)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray previous;
    bool hadPrevious;
};

class MailingRecordsTest : public MailingStoreTest {
protected:
    // Stores a mailing with its letter; sentDateTime and costCentre may be NULL.
    qint64 store(const QVariant& costCentre, const QVariant& sentDateTime = {}, int region = 1, int certifiedMail = 0,
                 const QByteArray& letter = "%PDF-1.4") {
        // A null QVariant needs its own call, because addTextParameter would store empty text
        // instead of NULL.
        costCentre.isNull() ? db.addNullParameter(":CostCentre")
                            : db.addTextParameter(":CostCentre", costCentre.toString());
        sentDateTime.isNull() ? db.addNullParameter(":Sent") : db.addTextParameter(":Sent", sentDateTime.toString());
        db.addIntegerParameter(":Region", region);
        db.addIntegerParameter(":CertifiedMail", certifiedMail);
        db.execute(
            "INSERT INTO Mailings (AddDateTime, SentDateTime, CostCentre, Region, CertifiedMail) "
            "VALUES ('2024-03-05 14:07:09.123', :Sent, :CostCentre, :Region, :CertifiedMail)");
        // Read before the Content insert, which may change the last id.
        const qint64 id = db.lastInsertId();
        db.addIntegerParameter(":Id", id);
        db.addBlobParameter(":Data", letter);
        db.execute("INSERT INTO Content (Mailing, Data) VALUES (:Id, :Data)");
        return id;
    }
};

TEST_F(MailingRecordsTest, TheTransferIsRecordedWithTheLocalTimeAndThePrices) {
    // Far from UTC all year, so that a time in UTC would show.
    const TimeZone zone("Pacific/Kiritimati");
    const qint64 transferred = store({});
    const qint64 other = store({});
    // Together with the later time this brackets the call, with a millisecond of slack on either
    // side for the rounding of the stored text.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);

    recordTransfer(db, transferred, {89.5, 19, 145, 0});

    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
    const QStringList stored =
        storedColumns(transferred, {"SentDateTime", "Production", "ProductionVAT", "Postage", "PostageVAT"});
    EXPECT_EQ(stored.mid(1), (QStringList{"89.5", "19", "145", "0"}));
    const QString quotedSent = stored[0];
    // Cuts off the first and last character, the quotes of the SQL literal.
    const QDateTime sent = QDateTime::fromString(quotedSent.mid(1, quotedSent.size() - 2), "yyyy-MM-dd HH:mm:ss.zzz");
    ASSERT_TRUE(sent.isValid()) << quotedSent.toStdString();
    EXPECT_LE(before, sent);
    EXPECT_LE(sent, after);
    // The second mailing must stay untouched by the update.
    EXPECT_EQ(storedColumns(other, {"SentDateTime", "Production"}), (QStringList{"NULL", "NULL"}));
    EXPECT_EQ(
        logs.debugMessages(),
        QStringList{QString(R"(Speichere das "Übertragen am"-Datum und die Preise der Sendung %1)").arg(transferred)});
}

// The first list clears the unsent "Lager" and "OBrien", which makes 2. Names must match exactly,
// so "O'Brien" stays and "OBrien" goes. The sent "Lager" mailing keeps its value in all cases, and
// a mailing that already has NULL is not counted.
TEST_F(MailingRecordsTest, CostCentresNoLongerDefinedAreClearedOnUnsentMailings) {
    const struct {
        const char* names;
        // With "Lager" as the heading, a mailing of that name is cleared all the same, which
        // brings the count to 3.
        QStringList list;  // the first entry is the list's heading
        qint64 changed;
        QStringList stored;
    } cases[] = {
        {"Buchhaltung and Vertrieb",
         {"Kostenstelle", "Buchhaltung", "", "Vertrieb", "O'Brien"},
         2,
         {"NULL", "'Lager'", "'Buchhaltung'", "'O''Brien'", "NULL", "NULL"}},
        {"the heading is no name",
         {"Lager", "Buchhaltung"},
         3,
         {"NULL", "'Lager'", "'Buchhaltung'", "NULL", "NULL", "NULL"}},
        {"no names", {"Kostenstelle"}, 4, {"NULL", "'Lager'", "NULL", "NULL", "NULL", "NULL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        db.execute("DELETE FROM Mailings");
        const QList<qint64> ids = {store("Lager"),       store("Lager", "2024-03-06 09:00:00.000"),
                                   store("Buchhaltung"), store("O'Brien"),
                                   store("OBrien"),      store({})};

        EXPECT_EQ(clearUndefinedCostCentres(dbPath, c.list), c.changed);

        QStringList stored;
        // Goes by the ids in the order of insertion, the order in which the expected values are
        // listed.
        for (qint64 id : ids) stored << storedColumns(id, {"CostCentre"});
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(MailingRecordsTest, PreviewDataAreRegionRegisteredMailAndLetter) {
    const QByteArray letter("%PDF-1.4\0\xff Brief", 15);
    // Another mailing comes first, so a read that ignored the id would return the wrong letter.
    store({});
    const qint64 id = store({}, {}, 2, 3, letter);

    const std::optional<RecipientPreviewData> data = readRecipientPreviewData(db, id);

    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->region, 2);
    EXPECT_EQ(data->certifiedMail, 3);
    EXPECT_EQ(data->letterPdf, letter);
    // An unknown id gives an empty optional and not a structure of default values.
    EXPECT_FALSE(readRecipientPreviewData(db, id + 1).has_value());
}

}  // namespace
