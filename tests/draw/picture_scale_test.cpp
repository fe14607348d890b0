// Halved copies of pictures drawn much smaller than they are: halved only
// while a texel per shown pixel remains and the rectangle keeps to whole
// texels, colours averaged by alpha, odd sizes rounded up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/draw/picture_scale.h"

namespace ft::drawtest {
namespace {

using engine::halvePicture;
using engine::halvingsFor;

TEST(DrawPictureScale, HalvedOnlyWhileATexelPerShownPixelRemains) {
    struct Case {
        const char* what;
        int width, height, x, y, w, h;
        float shownW, shownH;
        int halvings;
    };
    const Case cases[] = {
        {"shown at its size", 2560, 1920, 0, 0, 2560, 1920, 2560.0f, 1920.0f, 0},
        {"shown a shade smaller", 2560, 1920, 0, 0, 2560, 1920, 1300.0f, 975.0f, 0},
        {"shown at half", 2560, 1920, 0, 0, 2560, 1920, 1280.0f, 960.0f, 1},
        {"shown at a fifth", 2560, 1920, 0, 0, 2560, 1920, 512.0f, 384.0f, 2},
        {"shown tiny: at most three", 2560, 1920, 0, 0, 2560, 1920, 10.0f, 10.0f, 3},
        {"one side shown big", 2560, 1920, 0, 0, 2560, 1920, 100.0f, 1920.0f, 0},
        {"mirrored (negative size)", 2560, 1920, 0, 0, 2560, 1920, -1280.0f, -960.0f, 1},
        {"odd size, whole picture", 2745, 1485, 0, 0, 2745, 1485, 1300.0f, 700.0f, 1},
        {"a corner off the halved texels", 512, 512, 3, 0, 256, 256, 64.0f, 64.0f, 0},
        {"a rectangle on every fourth texel", 512, 512, 4, 8, 256, 256, 64.0f, 64.0f, 2},
        {"nothing shown", 512, 512, 0, 0, 512, 512, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(halvingsFor(c.width, c.height, c.x, c.y, c.w, c.h, c.shownW, c.shownH),
                  c.halvings)
            << c.what;
    }
}

TEST(DrawPictureScale, HalvingAveragesColoursByAlphaAndRoundsOddSizesUp) {
    // Rows from the bottom: an opaque red texel beside a clear white one,
    // over two clear texels; and a third column of opaque blue.
    const std::vector<std::uint8_t> picture = {
        255, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 255,  // row 0
        0,   0, 0, 0,   0,   0,   0,   0, 0, 0, 255, 255,  // row 1
    };
    std::vector<std::uint8_t> out;
    int w = 0;
    int h = 0;
    halvePicture(picture, 3, 2, 1, out, w, h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 1);
    // The clear texels lend no colour: red at a quarter of the cover.
    EXPECT_EQ((std::vector<std::uint8_t>(out.begin(), out.begin() + 4)),
              (std::vector<std::uint8_t>{255, 0, 0, 64}));
    // The odd column averages the two texels it has, read twice.
    EXPECT_EQ((std::vector<std::uint8_t>(out.begin() + 4, out.end())),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));

    // Three halvings of 8 x 8 are one texel, the average of all; none is a copy.
    std::vector<std::uint8_t> grey(8 * 8 * 4);
    for (std::size_t i = 0; i < grey.size(); i += 4) {
        const auto v = static_cast<std::uint8_t>(i / 4 % 2 ? 200 : 100);
        grey[i] = grey[i + 1] = grey[i + 2] = v;
        grey[i + 3] = 255;
    }
    halvePicture(grey, 8, 8, 3, out, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{150, 150, 150, 255}));
    halvePicture(grey, 8, 8, 0, out, w, h);
    EXPECT_EQ(out, grey);
    EXPECT_EQ(w, 8);
}

}  // namespace
}  // namespace ft::drawtest
