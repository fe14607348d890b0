// The scratch canvas: the blank mask, where brush stamps land, and that the
// mask texture always holds the working copy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "scratch/scrubbable_sprite.h"
#include "tests/scratch/scratch_fixture.h"

namespace ft::scratch::test {
namespace {

class CanvasTest : public ScratchFixture {
protected:
    // The screen point over texel coordinate (x, y) of a w x h picture
    // centred on the origin.
    static Vec2 over(int w, int h, float x, float y) {
        return {kCentre.x - static_cast<float>(w) / 2.0f + x,
                kCentre.y - static_cast<float>(h) / 2.0f + y};
    }
    static bool painted(const Texture& mask, int x, int y) {
        const auto& bytes = mask.uploadedBytes();
        const std::size_t i = (static_cast<std::size_t>(y) * mask.width() + x) * 4;
        return bytes[i] == 0 && bytes[i + 1] == 255 && bytes[i + 2] == 0 && bytes[i + 3] == 255;
    }
};

TEST_F(CanvasTest, StartsWithABlankMaskOfTheDashTexturesWholeSize) {
    auto& c = canvas<ScrubbableSprite>(16, 12);
    // The dash sprite covers only part of its texture: the mask follows the texture.
    Ref<Texture> dash = c.dashRenderer->sprite->textureRef();
    c.dashRenderer->sprite =
        Sprite::create(scene(), dash, {2.0f, 2.0f, 8.0f, 6.0f}, {0.0f, 0.0f}, 36.0f);
    frame();
    const Sprite& mask = *c.revealMask->sprite;
    EXPECT_EQ(mask.texture().width(), 16);
    EXPECT_EQ(mask.texture().height(), 12);
    EXPECT_EQ(mask.rect(), (Rect{0.0f, 0.0f, 16.0f, 12.0f}));
    EXPECT_EQ(mask.pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(mask.pixelsPerUnit(), 36.0f);
    EXPECT_EQ(c.maskColorArray().size(), 16u * 12u);
    for (std::uint8_t b : mask.texture().uploadedBytes()) {
        ASSERT_EQ(b, 0);
    }
    EXPECT_EQ(c.OutMaskAbsDiffKernelId, 0);
    EXPECT_EQ(c.resTexture->width(), 16);
    EXPECT_TRUE(c.resTexture->enableRandomWrite);
}

// A canvas read from a scene file makes its start-up pictures while the
// scene is built; it starts with the same ones a canvas made in code makes
// at start (a blank mask of the dash texture's size with the dash's pixels
// per unit, a result target and a read-back texture of that size) and the
// same reference sum. A dash picture replaced between the build and the
// start is the one followed.
TEST_F(CanvasTest, PicturesMadeWhileTheSceneIsBuiltAreTheOnesAStartMakes) {
    struct Case {
        const char* how;
        bool builtAhead;
        int dashW, dashH;  // the dash and fill pictures put in after the build; 0: kept
    };
    const Case cases[] = {
        {"made in code", false, 0, 0},
        {"built ahead", true, 0, 0},
        {"built ahead, then given other pictures", true, 24, 16},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        auto& c = canvas<ScrubbableSprite>(16, 12);
        c.acceptableErrorPercentage = 50;
        if (k.builtAhead) {
            c.onBuilt();
        }
        int w = 16;
        int h = 12;
        if (k.dashW > 0) {
            w = k.dashW;
            h = k.dashH;
            const Rect whole{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
            c.dashRenderer->sprite = Sprite::create(scene(), plain(w, h, {1.0f, 0.0f, 0.0f, 1.0f}),
                                                    whole, {0.5f, 0.5f}, 36.0f);
            c.fillRenderer->sprite = Sprite::create(scene(), plain(w, h, {0.0f, 0.0f, 1.0f, 1.0f}),
                                                    whole, {0.5f, 0.5f}, 36.0f);
        }
        frame();
        const Sprite& mask = *c.revealMask->sprite;
        EXPECT_EQ(mask.texture().width(), w);
        EXPECT_EQ(mask.texture().height(), h);
        EXPECT_EQ(mask.pivot(), (Vec2{0.5f, 0.5f}));
        EXPECT_EQ(mask.pixelsPerUnit(), c.dashRenderer->sprite->pixelsPerUnit());
        for (std::uint8_t b : mask.texture().uploadedBytes()) {
            ASSERT_EQ(b, 0);
        }
        EXPECT_EQ(c.maskColorArray().size(), static_cast<std::size_t>(w) * h);
        EXPECT_EQ(c.resTexture->width(), w);
        EXPECT_EQ(c.resTexture->height(), h);
        EXPECT_TRUE(c.resTexture->enableRandomWrite);
        EXPECT_EQ(c.tmpTexture->width(), w);
        EXPECT_EQ(c.tmpTexture->height(), h);
        // Red against blue: every texel of the whole groups adds sqrt(2).
        const double reference =
            static_cast<double>(std::sqrt(2.0f)) * static_cast<double>(w / 8 * 8 * (h / 8 * 8));
        EXPECT_EQ(c.acceptableError, reference * (50 / 100.0));
        c.gameObject().destroy();
        frame();
    }
}

struct StampCase {
    const char* name;
    Vec2 at;  // texel coordinates of the pointer over a 16 x 12 picture
    int bw, bh, pivotX, pivotY;
    int x0, x1, y0, y1;  // the painted rectangle, inclusive
    bool transparentBrush = false;
    Vec3 canvasAt{0.0f, 0.0f, 0.0f};
};

TEST_F(CanvasTest, StampsLandWhereThePointerMapsClampedPerCoordinate) {
    const StampCase cases[] = {
        {"one texel", {3.5f, 4.5f}, 1, 1, 0, 0, 3, 3, 4, 4},
        {"pivot at the lower-left", {3.5f, 4.5f}, 3, 2, 0, 0, 3, 5, 4, 5},
        {"pivot at the centre", {3.5f, 4.5f}, 3, 3, 1, 1, 2, 4, 3, 5},
        {"far left: column 0 only", {-100.0f, 4.5f}, 1, 3, 0, 1, 0, 0, 3, 5},
        {"far beyond the lower-left corner", {-100.0f, -100.0f}, 3, 3, 1, 1, 0, 0, 0, 0},
        {"far beyond the upper-right corner", {300.0f, 300.0f}, 3, 3, 1, 1, 15, 15, 11, 11},
        {"brush larger than the picture", {8.5f, 6.5f}, 40, 40, 20, 20, 0, 15, 0, 11},
        {"fully transparent brush", {3.5f, 4.5f}, 2, 2, 0, 0, 3, 4, 4, 5, true},
        // -0.5 truncates to 0, not -1: a two-wide brush paints columns 0 and 1.
        {"half a texel left of the picture", {-0.5f, 4.5f}, 2, 1, 0, 0, 0, 1, 4, 4},
        {"half a texel below the picture", {4.5f, -0.5f}, 1, 2, 0, 0, 4, 4, 0, 1},
        // The mapping ignores where the canvas stands.
        {"canvas moved off the origin",
         {3.5f, 4.5f},
         1,
         1,
         0,
         0,
         3,
         3,
         4,
         4,
         false,
         {2.0f, -1.0f, 0.0f}},
    };
    for (const StampCase& k : cases) {
        SCOPED_TRACE(k.name);
        scenes::create("Next");  // keeps the loaded scenes apart per case
        auto& c = canvas<ScrubbableSprite>(16, 12, k.bw, k.bh);
        c.textureBrushPivotX = k.pivotX;
        c.textureBrushPivotY = k.pivotY;
        if (k.transparentBrush) {
            c.textureBrush = plain(k.bw, k.bh, {0.0f, 0.0f, 0.0f, 0.0f});
        }
        c.gameObject().setPosition(k.canvasAt);
        frame();
        down(over(16, 12, k.at.x, k.at.y));
        frame();
        up();
        frame();
        const Texture& mask = c.revealMask->sprite->texture();
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= k.x0 && x <= k.x1 && y >= k.y0 && y <= k.y1;
                ASSERT_EQ(painted(mask, x, y), inside) << "texel " << x << ", " << y;
            }
        }
        c.gameObject().destroy();
        for (const char* name : {"Dash", "Fill"}) {
            scene().find(name)->destroy();
        }
        frame();
    }
}

// With useBrushShape a stamp takes the brush's shape: only the brush texels
// at least half opaque are written, so a round brush stamps a round patch;
// without it (the default) the whole rectangle is stamped, whatever the
// brush holds.
TEST_F(CanvasTest, WithTheBrushsShapeOnlyItsOpaqueTexelsStamp) {
    // A 5 x 5 disc: the four corners clear, the texels beside them half
    // clear (below the half that counts), every other texel opaque.
    auto disc = [](int x, int y) {
        const int edge = (x == 0 || x == 4 ? 1 : 0) + (y == 0 || y == 4 ? 1 : 0);
        return Color{1.0f, 1.0f, 1.0f, edge == 2 ? 0.0f : edge == 1 && (x + y) % 2 ? 0.4f : 1.0f};
    };
    struct Case {
        bool shaped;
        int stamped;
    };
    // Shaped: 25 texels, less the 4 corners and the 8 half-clear edge texels.
    for (const Case k : {Case{false, 25}, Case{true, 25 - 4 - 8}}) {
        SCOPED_TRACE(k.shaped);
        scenes::create("Next");
        auto& c = canvas<ScrubbableSprite>(16, 12, 5, 5);
        c.textureBrush = picture(5, 5, disc);
        c.textureBrushPivotX = 2;
        c.textureBrushPivotY = 2;
        c.useBrushShape = k.shaped;
        frame();
        down(over(16, 12, 6.5f, 5.5f));
        frame();
        up();
        frame();
        const Texture& mask = c.revealMask->sprite->texture();
        int stamped = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool under = x >= 4 && x <= 8 && y >= 3 && y <= 7;
                const bool opaque = under && disc(x - 4, y - 3).a >= 0.5f;
                if (painted(mask, x, y)) {
                    ++stamped;
                    EXPECT_TRUE(under) << "texel " << x << ", " << y;
                    EXPECT_TRUE(opaque || !k.shaped) << "texel " << x << ", " << y;
                }
            }
        }
        EXPECT_EQ(stamped, k.stamped);
        EXPECT_EQ(std::memcmp(mask.uploadedBytes().data(), c.maskColorArray().data(),
                              mask.uploadedBytes().size()),
                  0);
        c.gameObject().destroy();
        for (const char* name : {"Dash", "Fill"}) {
            scene().find(name)->destroy();
        }
        frame();
    }
}

TEST_F(CanvasTest, EveryHeldFrameUploadsTheWorkingCopyEvenWhenNothingChanged) {
    auto& c = canvas<ScrubbableSprite>(16, 12, 2, 2);
    frame();
    Texture& mask = c.revealMask->sprite->texture();
    const auto before = mask.version();
    frame();  // no pointer: nothing stamped, nothing uploaded
    EXPECT_EQ(mask.version(), before);
    down(over(16, 12, 5.5f, 5.5f));
    frames(3);  // held still: the same stamp, uploaded every frame
    EXPECT_EQ(mask.version(), before + 3);
    ASSERT_EQ(mask.uploadedBytes().size(), c.maskColorArray().size() * 4);
    EXPECT_EQ(std::memcmp(mask.uploadedBytes().data(), c.maskColorArray().data(),
                          mask.uploadedBytes().size()),
              0);
    up();
    frames(2);
    EXPECT_EQ(mask.version(), before + 3);
}

// A canvas missing a reference it needs says so once, naming the field, and
// is then switched off: no second error about what the failed start left
// half made, and no "works again" each time the pointer lifts.
TEST_F(CanvasTest, AMissingReferenceIsOneErrorAndTheCanvasStaysOff) {
    struct Case {
        const char* field;
        void (*unset)(ScrubbableSprite&);
    };
    const Case cases[] = {
        {"kernelProgram", [](ScrubbableSprite& c) { c.kernelProgram = nullptr; }},
        {"dashRenderer", [](ScrubbableSprite& c) { c.dashRenderer = nullptr; }},
        {"revealMask", [](ScrubbableSprite& c) { c.revealMask = nullptr; }},
        {"fillRenderer", [](ScrubbableSprite& c) { c.fillRenderer = nullptr; }},
        {"textureBrush", [](ScrubbableSprite& c) { c.textureBrush = nullptr; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        const int before = errors();
        auto& c = canvas<ScrubbableSprite>(16, 12, 2, 2);
        k.unset(c);
        for (int stroke = 0; stroke < 2; ++stroke) {
            down(over(16, 12, 5.5f, 5.5f));
            frames(45);
            up();
            frames(2);
        }
        EXPECT_EQ(errors() - before, 1) << logText();
        EXPECT_EQ(errors(std::string(k.field) + " is not set"), 1) << logText();
        EXPECT_EQ(infos("works again"), 0) << logText();
        EXPECT_FALSE(c.enabled());
        c.gameObject().destroy();
        frame();
    }
}

}  // namespace
}  // namespace ft::scratch::test
