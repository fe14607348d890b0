// Render targets: zero when made, read back into textures through the active
// target (clipped on both sides), and copied whole by blit.
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "platform/render_target.h"
#include "platform/scene.h"
#include "platform/texture.h"

namespace ft::drawtest {
namespace {

class DrawRenderTarget : public DrawTest {
protected:
    DrawRenderTarget() {
        engine();
        scene_ = &scenes::create("DrawTargetScene");
    }
    // The active target is static state shared by all tests, so it is reset here and no later test
    // starts with one left over from this one.
    ~DrawRenderTarget() override { RenderTarget::setActive(nullptr); }

    // Leaves create() to the caller, which lets NewTargetIsAllZero look at the target before and
    // after it. The reference relies on the scene to keep the target alive.
    RenderTarget& target(int w, int h) {
        return *RenderTarget::make(*scene_, w, h, 0, ColorFormat::ARGB32);
    }

    // A distinct, known colour for every texel.
    static void fill(RenderTarget& t) {
        auto& texels = t.texels();
        for (std::size_t i = 0; i < texels.size(); ++i) {
            // The i / 4 term shifts the pattern from texel to texel: bytes 0 to 3 are 0, 7, 14, 21
            // and bytes 4 to 7 are 29, 36, 43, 50. The modulus keeps each value within a byte.
            texels[i] = static_cast<std::uint8_t>((i * 7 + i / 4) % 251);
        }
    }

    Scene* scene_ = nullptr;
};

TEST_F(DrawRenderTarget, NewTargetIsAllZero) {
    RenderTarget& t = target(5, 3);
    EXPECT_FALSE(t.isCreated());
    t.create();
    EXPECT_TRUE(t.isCreated());
    ASSERT_EQ(t.texels().size(), 5u * 3u * 4u);
    for (std::uint8_t b : t.texels()) {
        EXPECT_EQ(b, 0);
    }
}

TEST_F(DrawRenderTarget, ReadPixelsThenBlitRoundTripsEveryTexel) {
    RenderTarget& source = target(40, 30);
    fill(source);
    Texture copy(40, 30);
    RenderTarget::setActive(&source);
    readPixels(copy, {0, 0, 40, 30}, 0, 0);
    // With the full rectangle and no offset the bytes must match exactly, which also fixes that
    // both sides store rows and channels in the same order.
    EXPECT_EQ(copy.cpuBytes(), source.texels());

    RenderTarget& other = target(40, 30);
    RenderTarget::blit(source, other);
    EXPECT_EQ(other.texels(), source.texels());

    Texture back(40, 30);
    // readPixels takes its source from the active target. Without this switch it would read the
    // first target again and the comparison below would say nothing about the blit.
    RenderTarget::setActive(&other);
    readPixels(back, {0, 0, 40, 30}, 0, 0);
    EXPECT_EQ(back.cpuBytes(), copy.cpuBytes());
}

TEST_F(DrawRenderTarget, ReadPixelsSkipsWhatFallsOutsideEitherSide) {
    RenderTarget& source = target(4, 4);
    fill(source);
    RenderTarget::setActive(&source);
    struct Case {
        Rect rect;
        int destX, destY;
    };
    const Case cases[] = {
        {{-2, -1, 4, 4}, 0, 0},  // hangs off the target's lower left
        {{2, 2, 4, 4}, 1, 1},    // off its upper right
        {{0, 0, 4, 4}, -3, 2},   // off the texture's left and top
        {{1, 0, 2, 2}, 2, 2},    // inside both
        {{0, 0, 4, 4}, 9, 9},    // entirely off the texture
    };
    for (const Case& c : cases) {
        // A new blank texture for each case, so a texel that readPixels skips can be expected to
        // be 0.
        Texture dest(4, 4);
        readPixels(dest, c.rect, c.destX, c.destY);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // The source texel that lands on (x, y), if any.
                const int sx = x - c.destX + static_cast<int>(c.rect.x);
                // For the first case, texel (2, 1) gets source (0, 0), while texel (0, 0) would
                // need (-2, -1) and stays 0. For the third, texel (0, 2) gets source (3, 0).
                const int sy = y - c.destY + static_cast<int>(c.rect.y);
                const bool inRect = x >= c.destX && y >= c.destY &&
                                    x < c.destX + static_cast<int>(c.rect.width) &&
                                    y < c.destY + static_cast<int>(c.rect.height);
                const bool inSource = sx >= 0 && sy >= 0 && sx < 4 && sy < 4;
                for (int ch = 0; ch < 4; ++ch) {
                    // The two flags also guard the index: sx and sy may be negative or above 3,
                    // and are used only when both flags hold.
                    const std::uint8_t want =
                        inRect && inSource ? source.texels()[(sy * 4 + sx) * 4 + ch] : 0;
                    ASSERT_EQ(dest.cpuBytes()[(y * 4 + x) * 4 + ch], want)
                        << "case dest " << c.destX << "," << c.destY << " texel " << x << "," << y;
                }
            }
        }
        // The uploaded copy waits for apply().
        EXPECT_EQ(dest.uploadedBytes(), std::vector<std::uint8_t>(64, 0));
    }
}

TEST_F(DrawRenderTarget, BlitBetweenSizesTakesTheNearestTexel) {
    RenderTarget& small = target(2, 2);
    fill(small);
    // The factors differ, 2 across and 3 up, so swapped axes would show: texel (3, 4) of the large
    // target comes from (1, 1) of the small one.
    RenderTarget& large = target(4, 6);
    RenderTarget::blit(small, large);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int ch = 0; ch < 4; ++ch) {
                ASSERT_EQ(large.texels()[(y * 4 + x) * 4 + ch],
                          small.texels()[((y / 3) * 2 + x / 2) * 4 + ch]);
            }
        }
    }
}

TEST_F(DrawRenderTarget, ReadingWithoutAnActiveTargetIsAMissingReference) {
    Texture dest(2, 2);
    RenderTarget::setActive(nullptr);
    EXPECT_THROW(readPixels(dest, {0, 0, 2, 2}, 0, 0), MissingReferenceError);
    {
        RenderTarget gone(2, 2, 0, ColorFormat::Default);
        RenderTarget::setActive(&gone);
        // Shows that the target really was active, so the null after the block comes from its
        // destruction and not from a setActive that did nothing.
        EXPECT_EQ(RenderTarget::active(), &gone);
    }
    EXPECT_EQ(RenderTarget::active(), nullptr);
    // A destroyed active target gives the same error as none set at all.
    EXPECT_THROW(readPixels(dest, {0, 0, 2, 2}, 0, 0), MissingReferenceError);
}

}  // namespace
}  // namespace ft::drawtest
