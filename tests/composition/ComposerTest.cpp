/*
 * Composes stored letters with composeMailing and checks which layers lie on each page, in which
 * order they are drawn, and what is handed out when a stored part is missing or damaged. A test
 * stores paper and mailings first, asks for versions through compose() or a request of its own,
 * and reads the result back as page texts or with qpdf and pdfinfo. The PDFs behind version() are
 * released with the ComposedMailing, so it has to outlive those pointers.
 */
#include "ComposerFixture.h"

namespace {

using Version = CompositionVersion;

// What each version of a letter shows, page by page; Ghostscript is absent
// here, so the greyscale and rewrite steps leave the pages as they are.
TEST_F(ComposerTest, EachVersionRunsItsStepsOnTheLetterPages) {
    // PAPIER X stands on the second page of this paper and in none of the expected lists, so
    // drawing more than an overlay's first page fails a case.
    storePaper(7, overlayPdf({"PAPIER 1", "PAPIER X"}).toBytes(), overlayPdf({"PAPIER N"}).toBytes());
    // Among the six options of a mailing, the third makes it two-sided, the fourth switches to the
    // C4 code, the fifth picks the registered-mail code and the sixth the payment form. In "PAPIER
    // 1|A 1|DM" the paper is drawn first and lies under the letter, and the code is on top. Three
    // two-sided pages fill the sheets 1-2 and 3-4: hence the blank page 4, codes on pages 1 and 3,
    // and the form behind page 3.
    const struct {
        const char* name;
        StoredMailing mailing;
        Version version;
        bool showRecipientArea;
        QStringList pages;
    } cases[] = {
        {"upload: stationery only",
         {1, 3, letterPdf("A", 3), {0, 0, 0, 0, 2, 1}, {}, {}, 7},
         Version::Upload,
         false,
         {"PAPIER 1|A 1", "PAPIER N|A 2", "PAPIER N|A 3"}},
        {"one page takes only the first-page paper",
         {1, 1, letterPdf("A", 1), {}, {}, {}, 7},
         Version::Upload,
         false,
         {"PAPIER 1|A 1"}},
        {"file export: stationery and codes",
         {1, 2, letterPdf("A", 2), {}, {}, {}, 7},
         Version::FileExport,
         false,
         {"PAPIER 1|A 1|DM", "PAPIER N|A 2|DM"}},
        {"print: codes, no stationery",
         {1, 2, letterPdf("A", 2), {0, 0, 0, 1, 0, 0}, {}, {}, 7},
         Version::Print,
         false,
         {"A 1|DM C4", "A 2|DM C4"}},
        {"sent: no codes in any copy",
         {1, 2, letterPdf("A", 2), {}, {}, {}, {}, true},
         Version::Print,
         false,
         {"A 1", "A 2"}},
        {"two-sided: codes on front sides, blank page at the end",
         {1, 3, letterPdf("A", 3), {0, 0, 1, 0, 0, 0}},
         Version::FileExport,
         false,
         {"A 1|DM", "A 2", "A 3|DM", ""}},
        {"preview: registered-mail code",
         {1, 1, letterPdf("A", 1), {0, 0, 0, 0, 1, 0}},
         Version::Preview,
         false,
         {"A 1|R1|DM"}},
        {"preview: in person shows the standard code",
         {1, 1, letterPdf("A", 1), {0, 0, 0, 0, 3, 0}},
         Version::Preview,
         false,
         {"A 1|R2|DM"}},
        {"preview: no registered mail, no code", {1, 1, letterPdf("A", 1)}, Version::Preview, false, {"A 1|DM"}},
        {"preview: address area of in person is the plain one",
         {1, 1, letterPdf("A", 1), {0, 0, 0, 0, 3, 0}},
         Version::Preview,
         true,
         {"A 1|AREA|DM"}},
        {"preview: address area with drop-in code",
         {1, 1, letterPdf("A", 1), {0, 0, 0, 0, 1, 0}},
         Version::Preview,
         true,
         {"A 1|AREA R1|DM"}},
        {"preview: payment form behind the only page",
         {1, 1, letterPdf("A", 1), {0, 0, 0, 0, 0, 1}},
         Version::Preview,
         false,
         {"ZAHLSCHEIN DE|A 1|DM"}},
        {"preview: SEPA form behind the front of the last sheet",
         {1, 3, letterPdf("A", 3), {0, 0, 1, 0, 0, 2}},
         Version::Preview,
         false,
         {"A 1|DM", "A 2", "ZAHLSCHEIN SEPA|A 3|DM", ""}},
        {"upload: no codes, no marks, no payment form",
         {1, 1, letterPdf("A", 1), {0, 0, 0, 0, 1, 1}},
         Version::Upload,
         true,
         {"A 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse id 1, so the row of the case before has to go first.
        db.execute("DELETE FROM Mailings");
        storeMailing(db, c.mailing);

        const ComposedMailing composed = compose(1, c.version, c.showRecipientArea);

        PdfObject* pdf = composed.version(c.version);
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pages(*pdf), c.pages);
        // Versions that were not requested must be null, not empty documents.
        for (const Version other : {Version::Preview, Version::Upload, Version::FileExport, Version::Print}) {
            EXPECT_EQ(composed.version(other) != nullptr, other == c.version);
        }
    }
}

// Two-sided collection of three and two pages: the second member must start
// on a front side, so a blank page goes to position 4 and the document ends
// with six pages, each member with its own stationery.
TEST_F(ComposerTest, ACollectionGetsSeparatorPagesAndStationeryPerMember) {
    storePaper(7, overlayPdf({"PAPIER 1"}).toBytes(), overlayPdf({"PAPIER N"}).toBytes());
    // The two numbers after the options put the mailings into collection 1 at positions 1 and 2.
    // Asking for mailing 1, the head, brings in the pages of mailing 2 as well.
    storeMailing(db, {1, 3, letterPdf("A", 3), {0, 0, 1, 0, 0, 0}, 1, 1, 7});
    storeMailing(db, {2, 2, letterPdf("B", 2), {0, 0, 1, 0, 0, 0}, 1, 2, 7});

    const ComposedMailing composed = compose(1, Version::Upload);

    PdfObject& pdf = *composed.version(Version::Upload);
    EXPECT_EQ(pages(pdf),
              (QStringList{"PAPIER 1|A 1", "PAPIER N|A 2", "PAPIER N|A 3", "", "PAPIER 1|B 1", "PAPIER N|B 2"}));
    // groupNames sorts the names and keeps repeated ones, so this is not the order of the pages.
    // Five names match the five pages with stationery; the blank page 4 adds none.
    EXPECT_EQ(groupNames(pdf), (QStringList{"Briefpapier (Seite 1)", "Briefpapier (Seite 1)", "Briefpapier (Seite 2)",
                                            "Briefpapier (Seite 3)", "Briefpapier (Seite 5)"}));
}

// A letter is composed whole or not at all: a collection that lost a member's
// pages would go out short, with the next member's stationery under the pages
// of the one before.
TEST_F(ComposerTest, ALetterWithAnUnreadableStoredPartIsNotComposed) {
    storePaper(7, overlayPdf({"PAPIER 1"}).toBytes(), overlayPdf({"PAPIER N"}).toBytes());
    // The cut keeps the start of the file but loses the end, where a PDF has its trailer, so the
    // letter is stored and yet cannot be read.
    const QByteArray damaged = letterPdf("B", 2).left(200);
    // The message names the requested mailing first and then the member whose letter failed, here
    // 1 and 2. If the requested mailing itself is damaged, its own number is enough.
    const struct {
        const char* name;
        QList<StoredMailing> mailings;
        QString message;
    } cases[] = {
        {"a member of a collection",
         {{1, 2, letterPdf("A", 2), {}, 1, 1}, {2, 2, damaged, {}, 1, 2, 7}, {3, 1, letterPdf("C", 1), {}, 1, 3, 7}},
         "Die Sendung 1 kann nicht zusammengestellt werden: Der gespeicherte Brief ihrer Sendung 2 ist nicht lesbar."},
        {"the head of a collection",
         {{1, 2, damaged, {}, 1, 1, 7}, {2, 2, letterPdf("B", 2), {}, 1, 2}},
         "Die Sendung 1 kann nicht zusammengestellt werden: Ihr gespeicherter Brief ist nicht lesbar."},
        {"a single letter",
         {{1, 2, damaged}},
         "Die Sendung 1 kann nicht zusammengestellt werden: Ihr gespeicherter Brief ist nicht lesbar."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM Mailings");
        for (const StoredMailing& mailing : c.mailings) storeMailing(db, mailing);
        CompositionRequest request{1};
        // The failure must withhold each of the four versions, so they are requested together;
        // compose() would set a single flag.
        request.preview = request.upload = request.fileExport = request.print = true;

        const ComposedMailing composed = composeMailing(db, request, environment);

        EXPECT_FALSE(composed.outcome().ok());
        EXPECT_EQ(composed.outcome().message(), c.message);
        for (const Version version : {Version::Preview, Version::Upload, Version::FileExport, Version::Print})
            EXPECT_FALSE(composed.version(version));
    }
}

// Stationery is laid under the pages the stored page count names; a page
// that is not there must not take the paper onto the page before it.
TEST_F(ComposerTest, StationeryForAPageThatIsMissingFailsTheComposition) {
    storePaper(7, overlayPdf({"PAPIER 1"}).toBytes(), overlayPdf({"PAPIER N"}).toBytes());
    // The row claims three pages while the PDF has two, so pages 1 and 2 exist and page 3 is the
    // one that fails.
    storeMailing(db, {1, 3, letterPdf("A", 2), {}, {}, {}, 7});

    const ComposedMailing composed = compose(1, Version::Upload);

    EXPECT_EQ(composed.outcome().message(),
              "Die Sendung 1 kann nicht zusammengestellt werden: Das Briefpapier kann nicht unter Seite 3 gelegt "
              "werden.");
    EXPECT_FALSE(composed.version(Version::Upload));
}

TEST_F(ComposerTest, OverlaysCarryTheirGroupNames) {
    // Options five and six bring in the registered-mail code and the form, and the DataMatrix code
    // needs no option. The mailing names no paper, so no stationery group is expected.
    storeMailing(db, {1, 1, letterPdf("A", 1), {0, 0, 0, 0, 2, 1}});

    const ComposedMailing composed = compose(1, Version::Preview);

    EXPECT_EQ(groupNames(*composed.version(Version::Preview)),
              (QStringList{"DataMatrix-Codes", "Einschreiben-Code", "Zahlschein"}));
}

// Stationery that is missing, partial or not a PDF leaves the pages bare
// where it would lie, never the letter damaged.
TEST_F(ComposerTest, IncompleteStationeryLeavesThosePagesBare) {
    // storePaper writes an empty optional as NULL. The stored flag separates a row with two NULL
    // parts from a row that is absent, while the mailing refers to paper 7 in each case. An
    // unusable part does not disable the other: without a valid first page, page 2 still gets
    // PAPIER N.
    const struct {
        const char* name;
        std::optional<QByteArray> pageOne;
        std::optional<QByteArray> otherPages;
        bool stored;
        QStringList pages;
    } cases[] = {
        {"no Paper row", {}, {}, false, {"A 1", "A 2"}},
        {"neither part", {}, {}, true, {"A 1", "A 2"}},
        {"following pages only", {}, overlayPdf({"PAPIER N"}).toBytes(), true, {"A 1", "PAPIER N|A 2"}},
        {"first page not a PDF",
         QByteArray("GIF89a"),
         overlayPdf({"PAPIER N"}).toBytes(),
         true,
         {"A 1", "PAPIER N|A 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM Mailings");
        db.execute("DELETE FROM Paper");
        if (c.stored) storePaper(7, c.pageOne, c.otherPages);
        storeMailing(db, {1, 2, letterPdf("A", 2), {}, {}, {}, 7});

        const ComposedMailing composed = compose(1, Version::Upload);

        EXPECT_EQ(pages(*composed.version(Version::Upload)), c.pages);
    }
}

// The steps put up with absent overlay files and still write their log lines, so such a line shows
// that a step ran, not that something was drawn.
TEST_F(ComposerTest, MissingMediaSkipsTheDrawingButNotTheLogLines) {
    QDir(folders.path("media")).removeRecursively();
    storeMailing(db, {1, 1, letterPdf("A", 1), {0, 0, 0, 0, 1, 1}});

    const ComposedMailing composed = compose(1, Version::Preview);

    EXPECT_EQ(pages(*composed.version(Version::Preview)), QStringList{"A 1"});
    const QStringList lines = logs.debugMessages();
    for (const char* line :
         {"Einschreiben-Code ggf. eingefügt", "DataMatrix-Code eingefügt", "Zahlschein wurde eingefügt"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

TEST_F(ComposerTest, SeveralVersionsAreBuiltApartAndReleasedWithTheirLogLines) {
    storeMailing(db, {1, 1, letterPdf("A", 1)});
    CompositionRequest request{1};
    request.upload = request.fileExport = request.print = true;
    {
        // The inner block ends the life of the result, which logs the release of its PDFs. Without
        // the block those lines would not exist yet when the log is read.
        const ComposedMailing composed = composeMailing(db, request, environment);
        EXPECT_FALSE(composed.version(Version::Preview));
        // The upload has no code although the other two do, so the versions cannot share one
        // document.
        EXPECT_EQ(pages(*composed.version(Version::Upload)), QStringList{"A 1"});
        EXPECT_EQ(pages(*composed.version(Version::FileExport)), QStringList{"A 1|DM"});
        EXPECT_EQ(pages(*composed.version(Version::Print)), QStringList{"A 1|DM"});
    }
    const QStringList lines = logs.debugMessages();
    // filter keeps the order of the log, so the joined text also fixes the order of release.
    EXPECT_EQ(lines.filter("Gebe das").join(", "),
              "Gebe das Upload-PDF-Objekt frei, Gebe das Dateiexport-PDF-Objekt frei, Gebe das Druck-PDF-Objekt frei");
    EXPECT_EQ(lines.filter("Die zentrale Funktion zum Abrufen der Inhaltsdaten").size(), 3);
}

// The letter exists but is not fetched, because no flag is set; the call still runs to its end and
// returns a result.
TEST_F(ComposerTest, ARequestWithoutVersionsFetchesNothing) {
    storeMailing(db, {1, 1, letterPdf("A", 1)});

    const ComposedMailing composed = composeMailing(db, CompositionRequest{1}, environment);

    for (const Version version : {Version::Preview, Version::Upload, Version::FileExport, Version::Print})
        EXPECT_FALSE(composed.version(version));
    EXPECT_TRUE(logs.debugMessages().filter("Inhaltsdaten").isEmpty());
    EXPECT_TRUE(logs.debugMessages().contains("Liefere das Antwortobjekt zurück"));
}

// An unknown id differs from an unreadable letter: the version exists but holds no document, so a
// check for null does not detect it.
TEST_F(ComposerTest, AnUnknownMailingGivesAnEmptyVersion) {
    const ComposedMailing composed = compose(9, Version::Upload);

    ASSERT_TRUE(composed.version(Version::Upload));
    EXPECT_EQ(composed.version(Version::Upload)->documentCount(), 0);
}

// pdfinfo reads the saved file as another program would. If it cannot be started, its output is
// empty and both expectations fail.
TEST_F(ComposerTest, EveryVersionNamesTheSoftwareAsCreatorAndProducer) {
    storeMailing(db, {1, 1, letterPdf("A", 1)});

    const ComposedMailing composed = compose(1, Version::Upload);

    const QString path = folders.path("upload.pdf");
    ASSERT_TRUE(composed.version(Version::Upload)->saveToFile(path));
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    pdfinfo.waitForFinished();
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Velmora\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Producer:\\s+Velmora\\n"))) << info.toStdString();
}

}  // namespace
