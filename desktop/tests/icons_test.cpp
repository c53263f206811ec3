// The icon's PNGs, as the build drew them: 16 and 32 px are icon 128's own
// pictures, pixel for pixel; the larger sizes are drawn from the scalable
// picture, which has the design of the 32 px one with thinner rules.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <string_view>
#include <vector>

#include "res/resources.h"

namespace {

// The colour of a pixel of the picture, as its rows give it.
unsigned Colour(const dialog::IconImage& image, int x, int y) {
    const char digit = image.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    return image.palette[static_cast<size_t>(std::stoi(std::string(1, digit), nullptr, 16))];
}

QImage Png(int size) {
    const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
    return QImage(QString::fromStdString(VEXA_ICONS_DIR "/" + dimensions + "/vexa.png"));
}

TEST(IconsTest, SmallSizesAreIcon128PixelForPixel) {
    const dialog::IconTemplate& icon = res::AppIcon();
    for (const dialog::IconImage* source : {&icon.small, &icon.large}) {
        SCOPED_TRACE(source->size);
        const QImage png = Png(source->size);
        ASSERT_EQ(png.width(), source->size);
        ASSERT_EQ(png.height(), source->size);
        int wrong = 0;
        for (int y = 0; y < source->size; ++y) {
            for (int x = 0; x < source->size; ++x) wrong += png.pixel(x, y) != Colour(*source, x, y);
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Points of a 256 px icon, each in the middle of one part of the design.
struct Point {
    const char* part;
    int x, y;
    bool line;  // on a rule or the frame, a pixel wide only from 64 px up
};

constexpr Point kParts[] = {
    {"outside, top left", 4, 4, false},      {"outside, top right", 250, 8, false},
    {"outside, bottom left", 4, 250, false}, {"frame, left", 16, 128, true},
    {"frame, top", 128, 24, true},           {"shadow, right", 244, 128, true},
    {"shadow, below", 128, 236, true},       {"head, number", 46, 46, false},
    {"head, question", 114, 46, false},      {"head, answer", 194, 46, false},
    {"number, first", 46, 86, false},        {"number, last", 46, 206, false},
    {"question, first", 114, 86, false},     {"answer, last", 194, 206, false},
    {"rule between columns", 74, 128, true}, {"rule between rows", 114, 66, true},
};

// Each part has the colour that the 32 px picture has there, at every size;
// only the rules are thinner, so that just below the first one is the cell,
// where the 32 px picture scaled up still has the rule.
TEST(IconsTest, LargeSizesAreTheDesignDrawnToScale) {
    const std::vector<int> sizes = {VEXA_DRAWN_ICON_SIZES};
    if (sizes.empty()) GTEST_SKIP() << "the build draws no large icon (no rsvg-convert)";
    const dialog::IconImage& picture = res::AppIcon().large;
    for (const int size : sizes) {
        SCOPED_TRACE(size);
        const QImage png = Png(size);
        ASSERT_EQ(png.width(), size);
        ASSERT_EQ(png.height(), size);
        const auto at = [&](int x, int y) { return png.pixel(x * size / 256, y * size / 256); };
        for (const Point& p : kParts) {
            if (p.line && size < 64) continue;
            EXPECT_EQ(at(p.x, p.y), Colour(picture, p.x / 8, p.y / 8)) << p.part;
        }
        if (size < 64) continue;
        const unsigned scaledUp = Colour(picture, 114 / 8, 70 / 8), cell = Colour(picture, 14, 10);
        ASSERT_NE(scaledUp, cell);
        EXPECT_EQ(at(114, 70), cell) << "just below the first rule";
    }
}

}  // namespace
