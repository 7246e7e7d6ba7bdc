/*
 * Checks the path from a focused mailing to a preview file on disk. Some tests call composePreview
 * directly and collect the reported paths in shown; others go through PreviewRunner, whose workers
 * take turns on one lock and report with previewReady. Both compare the requested id with
 * focusedMailingId in the shared state, so a test has to set the focus before it asks for a
 * preview. The last test covers the separate picture of the envelope window.
 */
#include "client/composition/PreviewComposition.h"
#include "client/composition/PreviewRunner.h"
#include "client/composition/RecipientPicture.h"

#include "ComposerFixture.h"
#include "WidgetTestApplication.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

class PreviewTest : public ComposerTest {
protected:
    PreviewShared shared;
    QStringList shown;

    bool preview(qint32 id) {
        return composePreview(shared, id, dbPath, environment, [this](const QString& path) { shown << path; });
    }

    QStringList temporaryFiles() { return QDir(folders.path("tmp")).entryList(QDir::Files); }
    QString pendingDeletions() {
        QFile list(folders.path("appdata/pendingdeletions.txt"));
        return list.open(QIODevice::ReadOnly) ? QString::fromUtf8(list.readAll()) : QString();
    }
};

// The file must still be there after the call, as it is what gets shown; its path is therefore
// noted in pendingdeletions.txt. Option five is 1 and the address area is on, so page 1 carries
// AREA R1, and page 2 just the code.
TEST_F(PreviewTest, TheFocusedMailingIsSavedAsAFileThatGoesAtTheNextStart) {
    storeMailing(db, {1, 2, letterPdf("A", 2), {0, 1, 0, 0, 1, 0}});
    shared.focusedMailingId = 1;
    shared.showRecipientArea = true;

    ASSERT_TRUE(preview(1));

    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(QFileInfo(shown[0]).fileName().contains(QRegularExpression(R"(^vel\w{6}\.pdf$)")));
    EXPECT_EQ(temporaryFiles(), QStringList{QFileInfo(shown[0]).fileName()});
    EXPECT_TRUE(pendingDeletions().contains(shown[0]));
    PdfObject saved;
    ASSERT_TRUE(saved.loadFromFile(shown[0]));
    EXPECT_EQ(pages(saved), (QStringList{"A 1|AREA R1|DM", "A 2|DM"}));
}

TEST_F(PreviewTest, AMailingNoLongerFocusedIsNeitherComposedNorShown) {
    storeMailing(db, {1, 1, letterPdf("A", 1)});
    // The focus is on 2 while 1 is requested, so the call gives up before it fetches any content.
    shared.focusedMailingId = 2;

    EXPECT_FALSE(preview(1));

    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(temporaryFiles().isEmpty());
    EXPECT_TRUE(logs.debugMessages().filter("Inhaltsdaten").isEmpty());
}

TEST_F(PreviewTest, AFailureIsLoggedAndLeavesNoFile) {
    shared.focusedMailingId = 5;  // no such mailing

    EXPECT_FALSE(preview(5));

    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(temporaryFiles().isEmpty());
    ASSERT_EQ(logs.errorMessages().size(), 1);
    EXPECT_TRUE(logs.errorMessages()[0].startsWith("Beim Erstellen der Vorschau ist folgender Fehler aufgetreten: \""));
}

// Moving quickly through the register starts one worker per row; only the
// row still focused when its worker gets the lock is composed and shown.
TEST_F(PreviewTest, QuickFocusChangesShowOnlyTheLastRow) {
    for (qint64 id = 1; id <= 3; ++id) storeMailing(db, {id, 1, letterPdf(QString("L%1").arg(id), 1)});
    PreviewRunner runner(dbPath, environment);
    QSignalSpy ready(&runner, &PreviewRunner::previewReady);
    {
        // Hold the lock so that every worker waits, as behind a slow preview.
        std::unique_lock<std::mutex> busy(runner.shared().lock);
        // The focus reaches 3 while the workers still wait for the lock, so workers 1 and 2 find
        // another id once they get it.
        for (qint32 id = 1; id <= 3; ++id) {
            runner.shared().focusedMailingId = id;
            runner.request(id);
        }
    }
    ASSERT_TRUE(ready.wait(10000));
    // The first signal does not mean that the other workers are done. Counting before they end
    // could miss a second preview.
    QTRY_VERIFY_WITH_TIMEOUT(!runner.busy(), 10000);

    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready[0][0].toInt(), 3);
    EXPECT_EQ(runner.lastPreviewFile(), ready[0][1].toString());
    EXPECT_EQ(logs.debugMessages().filter("Rufe Sendungsinhalt ab").size(), 1);
}

// A Ghostscript that never ends is ended at its time limit; the worker then
// lets go of the preview lock, and the next request is served.
TEST_F(PreviewTest, AHungGhostscriptDoesNotKeepThePreviewLock) {
    writeFakeGhostscript("sleep 100000\n");
    // The limit is 0.3 s for these one-page letters, and it is set before the runner is given the
    // environment.
    environment.ghostscriptTimeLimit = {std::chrono::milliseconds(300), std::chrono::milliseconds(0)};
    // Black and white: the preview runs the grey pass.
    for (qint64 id = 1; id <= 2; ++id) storeMailing(db, {id, 1, letterPdf(QString("L%1").arg(id), 1)});
    PreviewRunner runner(dbPath, environment);
    QSignalSpy ready(&runner, &PreviewRunner::previewReady);

    for (qint32 id = 1; id <= 2; ++id) {
        SCOPED_TRACE(id);
        runner.shared().focusedMailingId = id;
        runner.request(id);
        ASSERT_TRUE(ready.wait(10000));
        // takeFirst empties the spy, so the next round reads its own signal and not this one. The
        // preview arrives although the grey pass failed.
        EXPECT_EQ(ready.takeFirst()[0].toInt(), id);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!runner.busy(), 10000);
    EXPECT_EQ(logs.errorMessages().filter("Ghostscript lief länger als").size(), 2);
}

TEST_F(PreviewTest, TheRecipientPictureShowsTheEnvelopeWindowAt96Dpi) {
    SimplePdfWriter letter;
    letter.addPage();
    letter.addText(25, 60, "Erika Mustermann", 12);
    const QImage picture = recipientPicture({0, 2, letter.toBytes()}, environment.mediaFolder);

    // 85 × 45 mm at 96 dots per inch.
    EXPECT_NEAR(picture.width(), 321, 1);
    // 85 × 96 / 25.4 is 321.3 and 45 × 96 / 25.4 is 170.1; the tolerance of one pixel leaves the
    // rounding open.
    EXPECT_NEAR(picture.height(), 170, 1);
    EXPECT_TRUE(recipientPicture({0, 0, "not a PDF"}, environment.mediaFolder).isNull());
}

}  // namespace
