// Keeping the child's colouring: the stage's renderers drawn into one square
// picture as the stage shows them, kept, and shown by the done card.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "colouring/keep_picture.h"
#include "colouring/show_kept_picture.h"
#include "platform/pictures.h"
#include "platform/ui.h"
#include "tests/colouring/colouring_fixture.h"

namespace ft::colouring::test {
namespace {

class Keeping : public ColouringFixture {
protected:
    // A white picture of w x h texels at 10 a world unit, tinted `tint`.
    SpriteRenderer& area(const std::string& name, Vec3 at, int w, int h, Color tint, int order) {
        Ref<Texture> t = Texture::create(scene(), w, h);
        t->cpuBytes().assign(static_cast<std::size_t>(w) * h * 4, 255);
        t->apply();
        auto& r = object(name, at).addComponent<SpriteRenderer>();
        r.sprite = Sprite::create(scene(), t,
                                  Rect{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)},
                                  {0.5f, 0.5f}, 10.0f);
        r.color = tint;
        r.sortingOrder = order;
        return r;
    }
    // The texel of a size x size kept picture over a world point, for a
    // picture whose larger side is `extent` world units, centred on the origin.
    static const std::uint8_t* at(const std::vector<std::uint8_t>& rgba, int size, float extent,
                                  Vec2 world) {
        const float side = extent / 0.94f;
        const int x = static_cast<int>((world.x + side / 2) / side * static_cast<float>(size));
        const int y = static_cast<int>((world.y + side / 2) / side * static_cast<float>(size));
        return rgba.data() + (static_cast<std::size_t>(y) * size + x) * 4;
    }
    static std::vector<int> texel(const std::uint8_t* t) { return {t[0], t[1], t[2], t[3]}; }

    KeepPicture& keeper() {
        auto& k = object("Keep").addComponent<KeepPicture>();
        k.Key = "Ball";
        k.size = 100;
        return k;
    }
};

TEST_F(Keeping, ThePictureIsDrawnAsTheStageShowsItInTheMiddleOfTheSquare) {
    KeepPicture& k = keeper();
    // A wide red area behind, a small blue one in front of it (drawn later
    // by sorting order although it is listed first), a half-painted green
    // one, and a hidden one that the kept picture leaves out.
    SpriteRenderer& front = area("Front", {0.5f, 0.0f, 0.0f}, 4, 4, {0, 0, 1, 1}, 3);
    SpriteRenderer& back = area("Back", {0.0f, 0.0f, 1.0f}, 20, 10, {1, 0, 0, 1}, 2);
    SpriteRenderer& half = area("Half", {-0.7f, 0.0f, 0.0f}, 2, 2, {0, 1, 0, 0.5f}, 3);
    SpriteRenderer& hidden = area("Hidden", {-0.3f, 0.3f, 0.0f}, 2, 2, {0, 0, 0, 1}, 9);
    hidden.setEnabled(false);
    k.sprites = {front, back, half, hidden};
    frame();
    const std::vector<std::uint8_t> rgba = k.Draw();
    ASSERT_EQ(rgba.size(), 100u * 100u * 4u);
    struct Case {
        Vec2 world;
        std::vector<int> rgba;
    };
    for (const Case& c : {Case{{0.5f, 0.0f}, {0, 0, 255, 255}},     // the front area
                          Case{{-0.3f, 0.3f}, {255, 0, 0, 255}},    // not the hidden one
                          Case{{-0.7f, 0.0f}, {128, 128, 0, 255}},  // half green over red
                          Case{{0.9f, -0.4f}, {255, 0, 0, 255}},
                          Case{{0.0f, 0.6f}, {0, 0, 0, 0}},  // above the wide picture
                          Case{{-1.05f, -1.05f}, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.world.x << ", " << c.world.y);
        const std::vector<int> got = texel(at(rgba, 100, 2.0f, c.world));
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], c.rgba[i], 2) << "channel " << i;
        }
    }
    EXPECT_EQ(texel(at(rgba, 100, 2.0f, {-0.99f, 0.0f}))[3], 255) << "the left edge reached";
    EXPECT_EQ(texel(at(rgba, 100, 2.0f, {-1.03f, 0.0f}))[3], 0) << "then the border";
}

TEST_F(Keeping, TheDoneCardShowsTheKeptPictureAndItsOwnUntilThereIsOne) {
    KeepPicture& k = keeper();
    k.sprites = {area("Back", {0.0f, 0.0f, 1.0f}, 10, 10, {1, 0, 0, 1}, 2)};
    Ref<Sprite> readyMade = Sprite::create(scene(), Texture::create(scene(), 3, 3),
                                           Rect{0.0f, 0.0f, 3.0f, 3.0f}, {0.5f, 0.5f}, 100.0f);
    auto card = [&](const std::string& name) -> Image& {
        GameObject& o = object(name);
        o.addComponent<RectTransform>();
        auto& image = o.addComponent<Image>();
        image.sprite = readyMade;
        o.addComponent<ShowKeptPicture>().Key = "Ball";
        return image;
    };
    Image& before = card("Before");
    frame();
    EXPECT_EQ(before.sprite.get(), readyMade.get()) << "nothing kept yet";

    k.SavePicture();
    EXPECT_TRUE(pictures::has("Ball"));
    Image& after = card("After");
    frame();
    ASSERT_NE(after.sprite.get(), readyMade.get());
    const Texture& shown = after.sprite->texture();
    EXPECT_EQ(shown.width(), 100);
    EXPECT_EQ(texel(at(shown.uploadedBytes(), 100, 1.0f, {0.0f, 0.0f})),
              (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(errors(), 0) << logText();
}

}  // namespace
}  // namespace ft::colouring::test
