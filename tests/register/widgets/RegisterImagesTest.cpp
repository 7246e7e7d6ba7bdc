#include "client/register/widgets/RegisterImages.h"

#include "WidgetTestApplication.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The marks are drawn for the screen's pixels, and the empty box takes the
// colour of the cells, so that a dark desktop shows no white box.
TEST(RegisterImagesTest, MarksAreSharpAtEveryScaleAndTakeTheCellColour) {
    const struct {
        qreal scale;
        QColor base;
    } cases[] = {{1, Qt::white}, {2, QColor(0x2a, 0x2a, 0x2e)}, {1.5, QColor(0x20, 0x30, 0x40)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        for (const RegisterModel::Mark mark : {RegisterModel::Mark::Off, RegisterModel::Mark::On,
                                               RegisterModel::Mark::Inland, RegisterModel::Mark::Abroad}) {
            const QPixmap picture = registerImage(mark, c.scale, c.base);
            EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(13, 13));
            EXPECT_EQ(picture.size(), (QSizeF(13, 13) * c.scale).toSize());
        }
        const QImage off = registerImage(RegisterModel::Mark::Off, c.scale, c.base).toImage();
        EXPECT_EQ(off.pixelColor(off.width() / 2, off.height() / 2), c.base);
    }
}

}  // namespace
