// Colour picking and painting: which swatch moves, which region takes which
// colour, and how the overlay's alpha follows the time rubbed.
#include <gtest/gtest.h>

#include <vector>

#include "colouring/get_color.h"
#include "colouring/paint.h"
#include "tests/colouring/colouring_fixture.h"

namespace ft::colouring::test {
namespace {

// Drives swatches and regions with a simulated finger and reads back three things: object
// positions, each region's stored colour, and the colour of its overlay sprite. Picking a swatch
// hands its colour to the regions in its `paint` list, and rubbing a region then puts that colour
// on its overlay with an alpha taken from the region's running time `a`. Each test builds its
// strokes from press, move and release steps, so the expected alphas are counts of held frames
// times `kFrame`.
constexpr Color kRed{0.9f, 0.1f, 0.1f, 1.0f};
// The alpha differs from the other colours' 1.0, so comparing a whole `Color` also shows whether
// alpha was copied.
constexpr Color kBlue{0.1f, 0.2f, 0.9f, 0.5f};
constexpr Color kSceneColour{0.3f, 0.8f, 0.3f, 1.0f};
constexpr float kFrame = 1.0f / 60.0f;

class Colouring : public ColouringFixture {
protected:
    // Two swatches on the left (picked x -5.5, resting x -6), two regions on the right.
    Colouring() {
        // The regions must exist before the swatches, because `swatch` dereferences `left_` and
        // `right_` to fill its list.
        left_ = &region("Left", {2.0f, 0.0f, 0.0f});
        right_ = &region("Right", {4.0f, 0.0f, 0.0f});
        red_ = &swatch("Red", 2.0f, kRed);
        blue_ = &swatch("Blue", -2.0f, kBlue);
    }

    Paint& region(const char* name, Vec3 at) {
        GameObject& o = solid(name, at, kRegionTag, 1.5f);
        // Alpha 0.2 marks an overlay nobody has painted: the first painting frame writes 0, so
        // even a single stray frame would show.
        o.addComponent<SpriteRenderer>().color = {1.0f, 1.0f, 1.0f, 0.2f};
        auto& p = o.addComponent<Paint>();
        p.color = kSceneColour;
        return p;
    }
    GetColor& swatch(const char* name, float y, Color colour, const char* tag = kSwatchTag) {
        // Swatches start at z 3 while a slide writes z 0, so z tells a swatch that was moved from
        // one that was left alone, even when x is the same.
        GameObject& o = solid(name, {-6.0f, y, 3.0f}, tag, 1.5f);
        auto& s = o.addComponent<GetColor>();
        s.SelectColor = colour;
        s.SelectPos = -5.5f;
        s.UnSelectPos = -6.0f;
        s.paint = {*left_, *right_};
        return s;
    }
    static Color overlay(const Paint& p) {
        return p.gameObject().requireComponent<SpriteRenderer>("overlay").color;
    }
    static Vec2 at(const Component& c) {
        const Vec3 p = c.gameObject().position();
        return {p.x, p.y};
    }
    // Holds the finger on `where` for `count` frames, the press frame included.
    void rub(Vec2 where, int count) {
        down(where);
        // A count of 1 is just the press. The release frame does not paint, so n held frames add n
        // * `kFrame` to the region's time.
        frames(count - 1);
        up(where);
    }

    Paint* left_ = nullptr;
    Paint* right_ = nullptr;
    GetColor* red_ = nullptr;
    GetColor* blue_ = nullptr;
};

TEST_F(Colouring, PickingATaggedSwatchSlidesItOutAndTheOthersBack) {
    blue_->gameObject().setPosition({-5.5f, -2.0f, 3.0f});  // picked before
    rub({-6.0f, 2.0f}, 3);
    EXPECT_EQ(red_->gameObject().position(), (Vec3{-5.5f, 2.0f, 0.0f}));
    EXPECT_EQ(blue_->gameObject().position(), (Vec3{-6.0f, -2.0f, 0.0f}));
    EXPECT_EQ(left_->color, kRed);
    EXPECT_EQ(right_->color, kRed);
    EXPECT_EQ(overlay(*left_).a, 0.2f) << "picking paints nothing";
}

TEST_F(Colouring, AnotherPaintObjectSendsEverySwatchBackAndColoursNothing) {
    red_->gameObject().setPosition({-5.5f, 2.0f, 3.0f});
    // Carries the swatch tag but has no `GetColor`, so the swatches are sent back while no region
    // gets a colour.
    solid("Label", {0.0f, 4.0f, 0.0f}, kSwatchTag);
    rub({0.0f, 4.0f}, 2);
    EXPECT_EQ(red_->gameObject().position(), (Vec3{-6.0f, 2.0f, 0.0f}));
    EXPECT_EQ(blue_->gameObject().position(), (Vec3{-6.0f, -2.0f, 0.0f}));
    EXPECT_EQ(left_->color, kSceneColour);
}

TEST_F(Colouring, AnUntaggedSwatchColoursButNeitherMovesNorSendsOthersBack) {
    red_->gameObject().setPosition({-5.5f, 2.0f, 3.0f});
    GetColor& plain = swatch("Plain", -4.0f, kBlue, "Untagged");
    rub({-6.0f, -4.0f}, 2);
    EXPECT_EQ(plain.gameObject().position(), (Vec3{-6.0f, -4.0f, 3.0f}));
    EXPECT_EQ(red_->gameObject().position(), (Vec3{-5.5f, 2.0f, 3.0f}));
    EXPECT_EQ(left_->color, kBlue) << "all four channels";
}

TEST_F(Colouring, AlphaIsTheTimeRubbedOneFrameBehindAndGoesOnAfterALift) {
    rub({-6.0f, 2.0f}, 1);
    down({2.0f, 0.0f});
    EXPECT_EQ(overlay(*left_), (Color{kRed.r, kRed.g, kRed.b, 0.0f})) << "first frame: alpha 0";
    frames(29);
    up({2.0f, 0.0f});
    // Thirty held frames: each writes the time so far and then adds its own, so the overlay shows
    // 29/60 while `a` has reached 30/60.
    EXPECT_NEAR(overlay(*left_).a, 29 * kFrame, 1e-4);
    EXPECT_NEAR(left_->a, 0.5f, 1e-4);
    EXPECT_EQ(overlay(*right_).a, 0.2f);

    rub({2.0f, 0.0f}, 15);
    EXPECT_NEAR(overlay(*left_).a, 44 * kFrame, 1e-4) << "a second stroke continues";
}

TEST_F(Colouring, ASwatchDraggedStraightOntoARegionPaintsItWithThatColour) {
    down({-6.0f, -2.0f});
    // The stroke passes over empty space first, and the region is never pressed itself, only moved
    // onto.
    move({-2.0f, -1.0f});
    move({4.0f, 0.0f});
    move({4.1f, 0.0f});
    up({4.1f, 0.0f});
    EXPECT_EQ(blue_->gameObject().position().x, -5.5f);
    // Two painting frames over the region (the release frame is not held):
    // alpha 0, then one frame's worth.
    EXPECT_EQ(overlay(*right_).r, kBlue.r);
    EXPECT_NEAR(overlay(*right_).a, kFrame, 1e-4);
    EXPECT_EQ(overlay(*left_).a, 0.2f);
}

TEST_F(Colouring, AFinishedRegionStopsPastOneAndKeepsItsColour) {
    rub({-6.0f, 2.0f}, 1);
    // Seventy frames are more than the roughly 61 needed for a written alpha of 1, so the last
    // ones test that painting has stopped.
    rub({2.0f, 0.0f}, 70);
    const Color done = overlay(*left_);
    EXPECT_EQ(done.r, kRed.r);
    EXPECT_GE(done.a, 1.0f);
    EXPECT_LT(done.a, 1.0f + kFrame + 1e-4f) << "not clamped, stopped once 1 was written";
    const float rubbed = left_->a;

    rub({-6.0f, -2.0f}, 1);
    rub({2.0f, 0.0f}, 10);
    EXPECT_EQ(overlay(*left_), done);
    EXPECT_EQ(left_->a, rubbed);
    EXPECT_EQ(left_->color, kBlue) << "the pick still reaches it; only the overlay is done";
}

TEST_F(Colouring, RubbingBeforeAnyPickUsesTheRegionsOwnColour) {
    rub({4.0f, 0.0f}, 10);
    const Color c = overlay(*right_);
    // Alpha is replaced by 1 to compare only the red, green and blue channels.
    EXPECT_EQ((Color{c.r, c.g, c.b, 1.0f}), kSceneColour);
    EXPECT_NEAR(c.a, 9 * kFrame, 1e-4);
}

TEST_F(Colouring, RecolouringARegionStillFadingKeepsItsAlpha) {
    rub({-6.0f, 2.0f}, 1);
    rub({2.0f, 0.0f}, 10);
    rub({-6.0f, -2.0f}, 1);
    rub({2.0f, 0.0f}, 2);
    EXPECT_EQ(overlay(*left_).b, kBlue.b);
    // Ten red frames leave the time at 10/60; the two blue frames then write 10/60 and 11/60.
    EXPECT_NEAR(overlay(*left_).a, 11 * kFrame, 1e-4);
}

TEST_F(Colouring, TheTouchTwinsActOnlyWhenCalledAndOnTheirOwnPhases) {
    // With both components disabled, the changes below come from the direct calls and not from the
    // frames that `down` and `move` run.
    red_->setEnabled(false);
    left_->setEnabled(false);
    down({-6.0f, 2.0f});
    red_->GetColorWithTouch();  // the touch began this frame
    EXPECT_EQ(red_->gameObject().position().x, -5.5f);
    EXPECT_EQ(left_->color, kRed);

    move({2.0f, 0.0f});
    // Back to the resting place, so that a wrong second pick would show as a move to -5.5.
    red_->gameObject().setPosition({-6.0f, 2.0f, 0.0f});
    red_->GetColorWithTouch();  // moved, not began: no pick
    EXPECT_EQ(red_->gameObject().position().x, -6.0f);
    left_->PaintWithTouch();
    // Each call adds a frame's time, even twice within the same frame, hence 2 * `kFrame`.
    left_->PaintWithTouch();
    EXPECT_NEAR(left_->a, 2 * kFrame, 1e-4);
    frame();  // stationary: no painting
    left_->PaintWithTouch();
    EXPECT_NEAR(left_->a, 2 * kFrame, 1e-4);
    up({2.0f, 0.0f});
}

TEST_F(Colouring, ARegionWithoutAnOverlayIsOneErrorNotOnePerFrame) {
    GameObject& bare = solid("Bare", {0.0f, -3.0f, 0.0f}, kRegionTag);
    bare.addComponent<Paint>();
    // Twenty held frames give the missing renderer twenty chances to be reported, yet one line is
    // expected.
    rub({0.0f, -3.0f}, 20);
    EXPECT_EQ(errors("Bare"), 1) << logText();
    EXPECT_EQ(errors("sprite renderer"), 1);
}

}  // namespace
}  // namespace ft::colouring::test
