/*
 * Checks when NeedsTextRecognition asks for a text recognition, given only the text blocks and the
 * image rectangles of a page.
 */
#include "client/recognition/RecognisedWindowArea.h"

#include <gtest/gtest.h>

namespace {

// Makes a block 30 wide and 5 high with its corners running round from the top left. The text is
// the same in each block, so only position, font size and visibility can decide a case.
TextBlock block(double left, double top, double fontSize = 11, bool visible = true) {
    TextBlock b;
    b.text = "Anna Schmidt";
    b.fontSize = fontSize;
    b.visible = visible;
    b.corners[0] = {left, top};
    b.corners[1] = {left + 30, top};
    b.corners[2] = {left + 30, top + 5};
    b.corners[3] = {left, top + 5};
    return b;
}

// Only a picture in the envelope window without text anyone sees there costs
// a text recognition: text pages, also those with an empty window, never do.
TEST(RecognisedWindowArea, RecognitionOnlyWherePictureAndNoVisibleText) {
    const QRectF fullPage(0, 0, 210, 297);
    const QRectF logo(150, 10, 40, 20);
    // Blocks at (25, 58) lie in the envelope window, those at (25, 120) below it, and the logo
    // lies outside. Text of size 0.1 counts as unseen, just like a hidden layer.
    const struct {
        const char* name;
        QList<TextBlock> blocks;
        QList<QRectF> images;
        bool needed;
    } cases[] = {
        {"text page with an empty window", {block(25, 120)}, {}, false},
        {"text page with a logo", {block(25, 120)}, {logo}, false},
        {"scan", {}, {fullPage}, true},
        {"scan with a hidden text layer", {block(25, 58, 11, false)}, {fullPage}, true},
        {"scan with text of no size there", {block(25, 58, 0.1)}, {fullPage}, true},
        {"scan with text below the window", {block(25, 120)}, {fullPage}, true},
        {"picture behind visible text", {block(25, 58)}, {fullPage}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(NeedsTextRecognition(c.blocks, c.images), c.needed) << c.name;
}

}  // namespace
