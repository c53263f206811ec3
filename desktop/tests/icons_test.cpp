// The icon's PNGs, as the build drew them: each size is icon 128's picture of
// that size or of a size that divides it, every pixel of it a square of pixels.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <string_view>

#include "res/resources.h"

namespace {

// The colour of a pixel of the picture, as its rows give it.
unsigned Colour(const dialog::IconImage& image, int x, int y) {
    const char digit = image.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    return image.palette[static_cast<size_t>(std::stoi(std::string(1, digit), nullptr, 16))];
}

TEST(IconsTest, EachSizeIsIcon128DrawnInSquaresOfPixels) {
    const dialog::IconTemplate& icon = res::AppIcon();
    const struct {
        int size;
        const dialog::IconImage& source;
    } cases[] = {{16, icon.small}, {32, icon.large}, {48, icon.small}, {128, icon.large}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string dimensions = std::to_string(c.size) + "x" + std::to_string(c.size);
        const QImage png(QString::fromStdString(VEXA_ICONS_DIR "/" + dimensions + "/vexa.png"));
        ASSERT_EQ(png.width(), c.size);
        ASSERT_EQ(png.height(), c.size);
        const int scale = c.size / c.source.size;
        int wrong = 0;
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) wrong += png.pixel(x, y) != Colour(c.source, x / scale, y / scale);
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
