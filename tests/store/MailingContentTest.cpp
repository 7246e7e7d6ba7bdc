#include "client/store/MailingContent.h"

#include "MailingStoreFixture.h"
#include "support/SimplePdfWriter.h"

#include <optional>

namespace {

// A letter whose pages read "<name> <page>", so that the page order shows.
QByteArray letterPdf(const QString& name, int pages) {
    SimplePdfWriter pdf;
    for (int page = 1; page <= pages; ++page) {
        pdf.addPage();
        pdf.addText(25, 55, QString("%1 %2").arg(name).arg(page));
    }
    return pdf.toBytes();
}

struct StoredMailing {
    qint64 id;
    int pageCount;
    QByteArray data;
    MailingOptions options = {};
    std::optional<qint64> collection = std::nullopt;
    std::optional<qint64> collectionIndex = std::nullopt;
    std::optional<qint64> paper = std::nullopt;
    bool sent = false;
};

class MailingContentTest : public MailingStoreTest {
protected:
    void store(const StoredMailing& mailing) {
        const auto addOptional = [this](const char* name, std::optional<qint64> value) {
            value ? db.addIntegerParameter(name, *value) : db.addNullParameter(name);
        };
        db.addIntegerParameter(":Id", mailing.id);
        db.addIntegerParameter(":PageCount", mailing.pageCount);
        db.addIntegerParameter(":Region", mailing.options.region);
        db.addIntegerParameter(":Color", mailing.options.color);
        db.addIntegerParameter(":Duplex", mailing.options.duplex);
        db.addIntegerParameter(":C4", mailing.options.c4);
        db.addIntegerParameter(":CertifiedMail", mailing.options.certifiedMail);
        db.addIntegerParameter(":PaymentForm", mailing.options.paymentForm);
        addOptional(":Collection", mailing.collection);
        addOptional(":CollectionIndex", mailing.collectionIndex);
        addOptional(":Paper", mailing.paper);
        mailing.sent ? db.addTextParameter(":Sent", "2024-03-06 09:00:00.000") : db.addNullParameter(":Sent");
        db.execute(
            "INSERT INTO Mailings (Id, PageCount, Region, Color, Duplex, C4, CertifiedMail, "
            "PaymentForm, Collection, CollectionIndex, Paper, AddDateTime, SentDateTime) VALUES "
            "(:Id, :PageCount, :Region, :Color, :Duplex, :C4, :CertifiedMail, :PaymentForm, "
            ":Collection, :CollectionIndex, :Paper, '2024-03-05 14:07:09.123', :Sent)");
        db.addIntegerParameter(":Id", mailing.id);
        db.addBlobParameter(":Data", mailing.data);
        db.execute("INSERT INTO Content (Mailing, Data) VALUES (:Id, :Data)");
    }

    void storePlaceholder(qint64 mailing, int position, int type, int mode) {
        db.addIntegerParameter(":Mailing", mailing);
        db.addIntegerParameter(":Position", position);
        db.addIntegerParameter(":Type", type);
        db.addIntegerParameter(":Mode", mode);
        db.execute(
            "INSERT INTO Placeholder (Mailing, Position, Type, Mode) "
            "VALUES (:Mailing, :Position, :Type, :Mode)");
    }

    MailingContent fetch(qint64 id) { return fetchMailingContent(db, id, showNotice); }

    // The first text of every page of the selected document.
    static QStringList pageTexts(PdfObject& pdf) {
        QStringList texts;
        for (int page = 1; page <= pdf.pageCount(); ++page) {
            pdf.selectPage(page);
            const QList<TextBlock> blocks = pdf.textBlocks();
            texts << (blocks.isEmpty() ? QString() : blocks.first().text.trimmed());
        }
        return texts;
    }
};

TEST_F(MailingContentTest, ACollectionIsReadHeadFirstIntoOneDocument) {
    const MailingOptions headOptions{2, 1, 0, 1, 3, 2};
    // Members stored out of envelope order, beside an unrelated mailing.
    store({1, 2, letterPdf("A", 2), headOptions, 1, 1, std::nullopt, true});
    store({3, 1, letterPdf("C", 1), {1, 0, 0, 0, 0, 0}, 1, 3, 0});
    store({2, 3, letterPdf("B", 3), {1, 0, 0, 0, 0, 0}, 1, 2, 5});
    store({4, 2, letterPdf("D", 2), {}, std::nullopt, std::nullopt, 7});

    const MailingContent mailing = fetch(1);

    EXPECT_EQ(mailing.settings.options, headOptions);
    EXPECT_EQ(mailing.settings.collection, 1);
    EXPECT_EQ(mailing.settings.collectionIndex, 1);
    EXPECT_TRUE(mailing.settings.sent);
    EXPECT_EQ(mailing.settings.paperInfos, QList<PaperInfo>{(PaperInfo{5, 3, 3})});
    EXPECT_TRUE(mailing.settings.placeholders.isEmpty());
    ASSERT_TRUE(mailing.pdf);
    EXPECT_EQ(pageTexts(*mailing.pdf), (QStringList{"A 1", "A 2", "B 1", "B 2", "B 3", "C 1"}));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(MailingContentTest, TheHeadsDuplexDecidesOnBlankPages) {
    const struct {
        const char* collection;
        int headDuplex;
        QList<AdaptedPlaceholder> placeholders;
    } cases[] = {
        {"two-sided", 1, {{0, 4}, {2, 5}, {0, 8}}},
        {"one-sided", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collection);
        db.execute("DELETE FROM Mailings");
        store({1, 3, letterPdf("A", 3), {1, 0, c.headDuplex, 0, 0, 0}, 1, 1});
        store({2, 2, letterPdf("B", 2), {1, 0, 1 - c.headDuplex, 0, 0, 0}, 1, 2});
        storePlaceholder(2, 1, 2, 1);
        storePlaceholder(2, 2, 2, 0);  // switched off

        const MailingContent mailing = fetch(1);

        EXPECT_EQ(mailing.settings.placeholders, c.placeholders);
        EXPECT_EQ(mailing.pdf->pageCount(), 5);
    }
}

TEST_F(MailingContentTest, AnIdWithoutRowsGivesDefaultSettingsAndNoDocument) {
    store({1, 2, letterPdf("A", 2), {1, 1, 1, 1, 1, 1}});

    const MailingContent mailing = fetch(2);

    EXPECT_EQ(mailing.settings.options, MailingOptions{});
    EXPECT_EQ(mailing.settings.collection, 0);
    EXPECT_FALSE(mailing.settings.sent);
    EXPECT_TRUE(mailing.settings.paperInfos.isEmpty());
    ASSERT_TRUE(mailing.pdf);
    EXPECT_EQ(mailing.pdf->documentCount(), 0);
}

TEST_F(MailingContentTest, AMemberThatCannotBeMergedIsReportedAndLeftOut) {
    store({1, 2, letterPdf("A", 2), {}, 1, 1});
    store({2, 3, "kein PDF", {}, 1, 2});
    store({3, 1, letterPdf("C", 1), {}, 1, 3});

    const MailingContent mailing = fetch(1);

    EXPECT_EQ(notices, QStringList{"Fehler beim mergen"});
    EXPECT_EQ(pageTexts(*mailing.pdf), (QStringList{"A 1", "A 2", "C 1"}));
}

}  // namespace
