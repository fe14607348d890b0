// Masked sprites drawn in one pass by the shader against the coverage the
// CPU path builds (the mask texel under each pixel centre, its alpha above
// the cutoff): on the shipped flower pictures under a rubbed mask and under
// the dash picture's own alpha, scaled, mirrored and tinted, every pixel of
// the frame is the sprite drawn unmasked where the masks say it shows and
// the frame without the sprite elsewhere, within one level per channel
// (blending rounds on the GPU). Pixels whose centre lies on a mask texel's
// edge may go either way and are left out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "engine/core/log_sink.h"
#include "engine/draw/renderer.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"

namespace ft::drawtest {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

fs::path shipped(const char* picture) {
    return fs::path(FT_SOURCE_DIR) / "content" / "art" / "drawing" / picture;
}

struct Case {
    const char* what;
    bool inside;
    float spritePpu;  // 75 pixels per world unit on screen
    Vec3 spriteScale;
    Vec3 maskAt;
    Vec3 maskScale;
    bool dashMaskToo;  // the dash picture as a second mask, cut at 0.5
    Color tint;
    // The texels of the rubbed mask's texture its sprite takes: all of them
    // (read with a transparent border) or part (read texel by texel).
    Rect rubbedRect = {0.0f, 0.0f, 400.0f, 400.0f};
};

class MaskedShader : public DrawTest {
protected:
    // A blank mask of the flower's size rubbed along a wave with a 36-texel brush.
    Ref<Texture> rubbed(Scene& scene) {
        Ref<Texture> t = Texture::create(scene, 400, 400);
        std::vector<std::uint8_t>& bytes = t->cpuBytes();
        for (int step = 0; step < 60; ++step) {
            const int cx = 20 + step * 6;
            const int cy = 200 + static_cast<int>(120.0 * std::sin(step * 0.21));
            for (int y = std::max(0, cy - 18); y < std::min(400, cy + 18); ++y) {
                for (int x = std::max(0, cx - 18); x < std::min(400, cx + 18); ++x) {
                    std::uint8_t* p = bytes.data() + (static_cast<std::size_t>(y) * 400 + x) * 4;
                    p[1] = 255;
                    p[3] = 255;
                }
            }
        }
        t->apply();
        return t;
    }

    Ref<Sprite> picture(Scene& scene, const char* file, float ppu) {
        Ref<Texture> t(scene.own(Texture::loadFile(shipped(file))));
        return Sprite::create(scene, t, {0.0f, 0.0f, 400.0f, 400.0f}, {0.5f, 0.5f}, ppu);
    }

    std::vector<std::uint8_t> frame() {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(engine::readFrame(engine(kWidth, kHeight), rgba));
        return rgba;
    }

    // Whether the CPU path shows the sprite at pixel (x, row), row 0 at the
    // top; `tie` when the pixel's centre lies on a mask texel's edge (within
    // a ten-thousandth of a texel), where either neighbour is as right.
    static bool shows(const std::vector<SpriteMask*>& masks, bool inside, int x, int row,
                      bool& tie) {
        const Camera& camera = *Camera::main();
        const Vec3 w = camera.screenToWorld(
            {static_cast<float>(x) + 0.5f, static_cast<float>(kHeight - row) - 0.5f});
        bool covered = false;
        tie = false;
        for (const SpriteMask* m : masks) {
            const Sprite& s = *m->sprite;
            const auto placement =
                engine::placeSprite(s, m->gameObject().position(), m->gameObject().worldScale());
            const Rect& b = placement.world;
            for (const float texel : {(w.x - b.x) / b.width * s.rect().width,
                                      (w.y - b.y) / b.height * s.rect().height}) {
                tie = tie || std::abs(texel - std::round(texel)) < 1e-4f;
            }
            int tx = 0;
            int ty = 0;
            if (engine::texelAt(s, placement, {w.x, w.y}, tx, ty)) {
                const std::size_t i =
                    (static_cast<std::size_t>(ty) * s.texture().width() + tx) * 4 + 3;
                covered = covered || static_cast<float>(s.texture().uploadedBytes()[i]) / 255.0f >
                                         m->alphaCutoff;
            }
        }
        return covered == inside;
    }
};

TEST_F(MaskedShader, EveryPixelIsTheUnmaskedSpriteWhereTheCpuCoverageShowsItAndTheFrameElsewhere) {
    engine::LogCapture log;
    engine(kWidth, kHeight);
    const Case cases[] = {
        {"inside a rubbed mask, 0.74 pixels a texel",
         true,
         101.37f,
         {1, 1, 1},
         {0, 0, 0},
         {1, 1, 1},
         false,
         {1, 1, 1, 1}},
        {"outside a rubbed mask and the dash, tinted, mirrored across",
         false,
         101.37f,
         {-1, 1, 1},
         {0.21f, -0.13f, 0},
         {1, -1, 1},
         true,
         {1.0f, 0.6f, 0.3f, 0.8f}},
        {"inside both, 1.3 pixels a texel, the mask moved and stretched",
         true,
         57.6923f,
         {1, 1, 1},
         {-0.37f, 0.29f, 0},
         {1.7f, 0.8f, 1},
         true,
         {0.5f, 1.0f, 1.0f, 1.0f}},
        {"inside part of a rubbed texture or the dash, the mask mirrored both ways",
         true,
         101.37f,
         {1, 1, 1},
         {0.11f, 0.07f, 0},
         {-1.2f, -0.9f, 1},
         true,
         {1, 1, 1, 1},
         {37.0f, 61.0f, 300.0f, 290.0f}},
        {"outside part of a rubbed texture, 1.3 pixels a texel",
         false,
         57.6923f,
         {1, 1, 1},
         {-0.213f, 0.117f, 0},
         {1.13f, 0.97f, 1},
         false,
         {1, 1, 1, 1},
         {20.0f, 150.0f, 360.0f, 200.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene& scene = scenes::create(std::string("Masked ") + c.what);
        GameObject& eye = scene.createObject("Main Camera");
        eye.setPosition({0.0f, 0.0f, -10.0f});
        auto& camera = eye.addComponent<Camera>();
        camera.orthographicSize = 1.6f;
        camera.background = {0.1f, 0.2f, 0.3f, 1.0f};
        // Something under the sprite, so "elsewhere" is not just the background.
        GameObject& under = scene.createObject("under");
        under.setPosition({0.4f, 0.0f, 1.0f});
        under.addComponent<SpriteRenderer>().sprite = picture(scene, "flower-dash.png", 150.0f);

        GameObject& art = scene.createObject("art");
        art.setPosition({0.013f, -0.021f, 0.0f});
        art.setLocalScale(c.spriteScale);
        auto& sprite = art.addComponent<SpriteRenderer>();
        sprite.sprite = picture(scene, "flower-fill.png", c.spritePpu);
        sprite.color = c.tint;
        sprite.sortingOrder = 1;

        std::vector<SpriteMask*> masks;
        GameObject& rub = scene.createObject("rubbed");
        rub.setPosition(c.maskAt);
        rub.setLocalScale(c.maskScale);
        auto& rubMask = rub.addComponent<SpriteMask>();
        rubMask.sprite =
            Sprite::create(scene, rubbed(scene), c.rubbedRect, {0.5f, 0.5f}, c.spritePpu);
        masks.push_back(&rubMask);
        if (c.dashMaskToo) {
            auto& dash = scene.createObject("dash").addComponent<SpriteMask>();
            dash.sprite = picture(scene, "flower-dash.png", 98.71f);
            dash.alphaCutoff = 0.5f;
            masks.push_back(&dash);
        }
        engine(kWidth, kHeight).runFrame();

        sprite.maskInteraction = static_cast<int>(c.inside ? MaskInteraction::VisibleInside
                                                           : MaskInteraction::VisibleOutside);
        const std::vector<std::uint8_t> masked = frame();
        sprite.maskInteraction = static_cast<int>(MaskInteraction::None);
        const std::vector<std::uint8_t> unmasked = frame();
        sprite.setEnabled(false);
        const std::vector<std::uint8_t> without = frame();
        ASSERT_EQ(masked.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);

        int shown = 0;
        int off = 0;
        int ties = 0;
        for (int row = 0; row < kHeight; ++row) {
            for (int x = 0; x < kWidth; ++x) {
                bool tie = false;
                const bool show = shows(masks, c.inside, x, row, tie);
                shown += show ? 1 : 0;
                if (tie) {
                    ++ties;
                    continue;
                }
                const std::size_t i = (static_cast<std::size_t>(row) * kWidth + x) * 4;
                const std::vector<std::uint8_t>& want = show ? unmasked : without;
                for (int k = 0; k < 3; ++k) {
                    if (std::abs(masked[i + k] - want[i + k]) > 1) {
                        if (++off <= 5) {
                            ADD_FAILURE() << "pixel " << x << ", " << row << " channel " << k
                                          << ": " << int(masked[i + k]) << ", want "
                                          << int(want[i + k]) << (show ? " (shown)" : " (hidden)");
                        }
                    }
                }
            }
        }
        EXPECT_EQ(off, 0);
        // The scales are chosen so that pixel centres seldom meet texel edges.
        EXPECT_LT(ties, kWidth * kHeight / 100);
        // Both kinds of pixel are in every picture.
        EXPECT_GT(shown, 1000);
        EXPECT_LT(shown, kWidth * kHeight - 1000);
        scenes::unload(scene.name());
        engine(kWidth, kHeight).runFrame();
    }
    EXPECT_TRUE(log.contains("masked sprites are drawn in one pass by a shader"));
}

}  // namespace
}  // namespace ft::drawtest
