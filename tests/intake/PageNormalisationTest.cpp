#include "client/intake/PageNormalisation.h"
#include "client/pdf/PdfObject.h"

#include <gtest/gtest.h>

namespace {

// Damaged documents found by fuzzing (tools/fuzz), kept below damaged-pdfs/.
TEST(PageNormalisation, DamagedPagesStayWhereTheyAre) {
    const struct {
        const char* file;
        int pages;
    } cases[] = {
        // The last page's content array holds an object that is no stream: the
        // page cannot be copied, and the new A4 page once stayed behind, again
        // and again for a pass over all pages.
        {"content-part-not-a-stream.pdf", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PdfObject pdf;
        ASSERT_TRUE(pdf.loadFromFile(QStringLiteral(VELMORA_SOURCE_DIR "/tests/intake/damaged-pdfs/") + c.file));
        ASSERT_EQ(pdf.pageCount(), c.pages);
        for (int page = 1; page <= c.pages; ++page) {
            NormalizePagesToA4(pdf, page);
            EXPECT_EQ(pdf.pageCount(), c.pages) << "page " << page;
        }
        NormalizePagesToA4(pdf, 0);
        EXPECT_EQ(pdf.pageCount(), c.pages);
    }
}

}  // namespace
