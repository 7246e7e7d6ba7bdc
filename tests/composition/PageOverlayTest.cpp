#include "client/composition/PageOverlay.h"

#include "ComposerFixture.h"

namespace {

// An underlay that cannot be made must say so: the caller then drops the
// document instead of sending a page with the overlay on the wrong page or
// without its letter.
TEST_F(ComposerTest, AnUnderlayThatCannotBeMadeFails) {
    const struct {
        const char* name;
        int page;
        bool drawableOverlay;
    } cases[] = {
        {"page past the last", 3, true},
        {"page 0", 0, true},
        {"overlay that cannot be drawn", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdfObject pdf;
        ASSERT_TRUE(pdf.loadFromMemory(letterPdf("A", 2)));
        const int overlay = c.drawableOverlay ? captureOverlayBytes(pdf, overlayPdf({"PAPIER"}).toBytes()) : 0;

        EXPECT_FALSE(underlayPage(pdf, c.page, overlay, QStringLiteral("Briefpapier")));

        EXPECT_EQ(pages(pdf), (QStringList{"A 1", "A 2"}));
    }
}

}  // namespace
