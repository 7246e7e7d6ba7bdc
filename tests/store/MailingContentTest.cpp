/*
 * Stores mailings and reads them back with fetchMailingContent, which is given the id of a
 * collection's head. The options come from the head, and the letters of the members are merged in
 * the order of their collection index. Blank pages are reported in the settings and not inserted
 * into the document. A letter that can't be merged is left out and reported.
 */
#include "client/store/MailingContent.h"

#include "MailingStoreFixture.h"
#include "store/StoredMailings.h"

namespace {

class MailingContentTest : public MailingStoreTest {
protected:
    void store(const StoredMailing& mailing) { storeMailing(db, mailing); }
    // The body needs the leading :: because this member hides the free function of the same name.
    void storePlaceholder(qint64 mailing, int position, int type, int mode) {
        ::storePlaceholder(db, mailing, position, type, mode);
    }

    MailingContent fetch(qint64 id) { return fetchMailingContent(db, id, showNotice); }

    // The first text of every page of the selected document.
    static QStringList pageTexts(PdfObject& pdf) {
        QStringList texts;
        // Pages count from 1, and the last one stays selected afterwards.
        for (int page = 1; page <= pdf.pageCount(); ++page) {
            pdf.selectPage(page);
            const QList<TextBlock> blocks = pdf.textBlocks();
            // A page without text adds an empty entry, so the list stays as long as the document.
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
    // Mailing 2 uses paper 5; its 3 pages begin at page 3, after the 2 pages of A. The head
    // without paper and mailing 3 with paper 0 give no entry.
    EXPECT_EQ(mailing.settings.paperInfos, QList<PaperInfo>{(PaperInfo{5, 3, 3})});
    EXPECT_TRUE(mailing.settings.placeholders.isEmpty());
    ASSERT_TRUE(mailing.pdf);
    EXPECT_EQ(pageTexts(*mailing.pdf), (QStringList{"A 1", "A 2", "B 1", "B 2", "B 3", "C 1"}));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(mailing.unreadableMembers.isEmpty());
}

TEST_F(MailingContentTest, TheHeadsDuplexDecidesOnBlankPages) {
    const struct {
        const char* collection;
        // The second member gets the opposite value, so following a member's own setting would
        // show. Two-sided, A's 3 pages need a blank at 4, the stored one moves to 4 + 1 - 1 + 1 =
        // 5, and 4 + 2 + 2 = 8 is even and gets another.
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
        // The 3 + 2 letter pages alone; the planned blanks are not in the document.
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
    // The object exists even without a letter, so callers have to look at documentCount() and not
    // at the pointer.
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
    // The notice doesn't say which member failed; the id is found here.
    EXPECT_EQ(mailing.unreadableMembers, QList<qint64>{2});
}

}  // namespace
