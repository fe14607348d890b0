// Drag to match: a piece follows the first finger while it is over the
// piece, a release over a place of the same tag shows the place, and the
// stage ends when every place shows; and the pick-and-follow boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "colouring/box.h"
#include "colouring/check_color_matching.h"
#include "colouring/check_matching.h"
#include "colouring/darging.h"
#include "platform/ui.h"
#include "tests/colouring/colouring_fixture.h"

namespace ft::colouring::test {
namespace {

// Plays drag and drop with a scripted finger: a grab stores the offset between finger and piece,
// moves over the piece carry it along, and the finger's end compares tags with the place beneath
// and sends the pieces home. A place shows by having its SpriteRenderer enabled, and that flag
// links dragging to the matching check, which watches a list of such renderers. Input is taken
// frame by frame, so the length of each move matters: too long a step leaves the piece behind. The
// box tests use clicks that toggle a box instead of drags.
class Matching : public ColouringFixture {
protected:
    // A ball piece on the left, the ball's place and the fan's place on the right.
    Matching() {
        writeEmptyScene("Next");
        ball_ = &piece("BallPiece", {-4.0f, 0.0f}, "Ball");
        ballPlace_ = &place("BallPlace", {3.0f, 0.0f}, "Ball");
        // Places are two units wide, so this one spans y 2.5 to 4.5 and the ball's spans -1 to 1.
        // A release can never be over both.
        fanPlace_ = &place("FanPlace", {3.0f, 3.5f}, "Fan");
    }

    Darging& piece(const std::string& name, Vec2 at, const std::string& tag) {
        GameObject& o = object(name, {at.x, at.y, 0.0f}, tag);
        // The piece reaches one unit from its centre to each side, which is the limit for how far
        // a finger may move in a frame and still be over it.
        o.addComponent<BoxCollider2D>().size = {2.0f, 2.0f};
        return o.addComponent<Darging>();
    }
    SpriteRenderer& place(const std::string& name, Vec2 at, const std::string& tag) {
        // Places sit at z 1, behind the pieces at z 0 as seen from the camera at z -10, and carry
        // the box that rays meet.
        GameObject& o = solid(name, {at.x, at.y, 1.0f}, tag, 2.0f);
        auto& s = o.addComponent<SpriteRenderer>();
        // A disabled renderer means "not matched yet".
        s.setEnabled(false);
        return s;
    }
    static Vec2 at(const Darging& d) {
        const Vec3 p = d.gameObject().position();
        return {p.x, p.y};
    }
    static void expectAt(const Darging& d, Vec2 where) {
        EXPECT_NEAR(at(d).x, where.x, 1e-4) << d.gameObject().name();
        EXPECT_NEAR(at(d).y, where.y, 1e-4) << d.gameObject().name();
        // Dragging works in x and y only, so the depth has to stay exactly as it was.
        EXPECT_EQ(d.gameObject().position().z, 0.0f);
    }
    // Half-unit steps from `from` to `to`, each one frame.
    template <class Step>
    static void walk(Vec2 from, Vec2 to, Step step) {
        // The extra step keeps each move under half a unit and gives at least one move when both
        // points are equal. From (-4, 0) to (3, 0) the distance is 7, which makes 15 steps of
        // about 0.47.
        const int steps = static_cast<int>(glm::distance(from, to) / 0.5f) + 1;
        for (int i = 1; i <= steps; ++i) {
            step(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
    }
    // Grabs at `from` and moves the finger to `to` in half-unit steps,
    // without lifting.
    void drag(Vec2 from, Vec2 to, int id = 0) {
        down(from, id);
        walk(from, to, [&](Vec2 p) { move(p, id); });
    }

    Darging* ball_ = nullptr;
    SpriteRenderer* ballPlace_ = nullptr;
    SpriteRenderer* fanPlace_ = nullptr;
};

TEST_F(Matching, AnOffCentreGrabKeepsItsOffsetWhileDragging) {
    down({-3.5f, 0.5f});
    expectAt(*ball_, {-4.0f, 0.0f});  // no jump on the grab
    EXPECT_NEAR(ball_->deltaX, 0.5f, 1e-4);
    EXPECT_NEAR(ball_->deltaY, 0.5f, 1e-4);
    // Two moves are needed: going straight to (-2.5, 1.5) would put the finger 1.5 from the
    // resting centre on each axis, outside the piece. The end is the finger minus the grab offset,
    // (-2.5 - 0.5, 1.5 - 0.5) = (-3, 1).
    move({-3.0f, 1.0f});
    move({-2.5f, 1.5f});
    expectAt(*ball_, {-3.0f, 1.0f});
}

TEST_F(Matching, AReleaseOverItsOwnPlaceShowsItAndEveryReleaseReturnsThePiece) {
    drag({-4.0f, 0.0f}, {3.0f, 3.5f});
    up({3.0f, 3.5f});
    EXPECT_FALSE(fanPlace_->enabled()) << "another tag: only the return";
    // Compared exactly, because the piece is put back at its remembered rest position rather than
    // moved back by steps.
    EXPECT_EQ(ball_->gameObject().position(), (Vec3{-4.0f, 0.0f, 0.0f}));

    drag({-4.0f, 0.0f}, {3.0f, 0.0f});
    expectAt(*ball_, {3.0f, 0.0f});
    up({3.0f, 0.0f});
    EXPECT_TRUE(ballPlace_->enabled());
    EXPECT_EQ(ball_->gameObject().position(), (Vec3{-4.0f, 0.0f, 0.0f}));

    drag({-4.0f, 0.0f}, {3.0f, 0.0f});
    up({3.0f, 0.0f});
    EXPECT_TRUE(ballPlace_->enabled()) << "a place once on stays on";
}

TEST_F(Matching, AFingerThatSlipsOffStopsThePieceAndItsReleaseMatchesNothing) {
    drag({-4.0f, 0.0f}, {1.0f, 0.0f});
    move({3.0f, 0.0f});  // two units in one frame: off the piece
    expectAt(*ball_, {1.0f, 0.0f});
    // The finger is over the ball's own place here, but the piece is not under it, and a match
    // needs both.
    up({3.0f, 0.0f});
    EXPECT_FALSE(ballPlace_->enabled());
    expectAt(*ball_, {-4.0f, 0.0f});
}

TEST_F(Matching, ATouchThatBeganElsewhereMovesThePieceWithTheLastOffset) {
    down({-3.5f, 0.0f});
    up({-3.5f, 0.0f});  // grab offset (0.5, 0)
    // The piece spans x -5 to -3, so this touch misses it and the offset of 0.5 from the earlier
    // grab remains. Moving to -4.5 then puts the piece at -4.5 - 0.5 = -5.
    down({-6.0f, 0.0f});
    move({-4.5f, 0.0f});
    expectAt(*ball_, {-5.0f, 0.0f});  // the piece jumps by the stored offset
    up({-4.5f, 0.0f});
}

TEST_F(Matching, OnlyTheFirstFingerCounts) {
    // Finger 0 rests on empty space for the whole test, so the complete, correctly matched drag by
    // finger 1 has to be ignored.
    down({-7.0f, -4.0f}, 0);
    drag({-4.0f, 0.0f}, {3.0f, 0.0f}, 1);
    expectAt(*ball_, {-4.0f, 0.0f});
    up({3.0f, 0.0f}, 1);
    EXPECT_FALSE(ballPlace_->enabled());
    up({-7.0f, -4.0f}, 0);
}

TEST_F(Matching, TheEndOfAnyFirstTouchReturnsEveryPiece) {
    Darging& other = piece("FanPiece", {-4.0f, -3.0f}, "Fan");
    drag({-4.0f, -3.0f}, {-1.0f, -3.0f});
    move({-7.0f, 4.0f});  // slips off
    // Displaced by hand, depth included, to show that the return restores all three coordinates
    // even for a piece this touch never held.
    ball_->gameObject().setPosition({0.0f, 0.0f, 5.0f});
    up({-7.0f, 4.0f});
    EXPECT_EQ(other.gameObject().position(), (Vec3{-4.0f, -3.0f, 0.0f}));
    EXPECT_EQ(ball_->gameObject().position(), (Vec3{-4.0f, 0.0f, 0.0f}));
}

TEST_F(Matching, ThePointerTwinDragsTheSameWayWhenCalled) {
    frame();  // started: its rest position taken
    // With the component disabled, its own frame step cannot handle the same touch, so any
    // movement comes from the direct calls.
    ball_->setEnabled(false);
    down({-3.5f, 0.0f});
    ball_->MoveObjectWithMouse();
    walk({-3.5f, 0.0f}, {3.5f, 0.0f}, [&](Vec2 p) {
        move(p);
        // Called after the frame that delivered the move, so it reads the current pointer
        // position. At the end, 3.5 less the grab offset of 0.5 leaves the piece at x 3.
        ball_->MoveObjectWithMouse();
    });
    expectAt(*ball_, {3.0f, 0.0f});
    // lift() stops on the frame where the finger ends. up() would run one more frame, and the
    // release would be gone before the call below could see it.
    lift({3.5f, 0.0f});
    ball_->MoveObjectWithMouse();
    EXPECT_TRUE(ballPlace_->enabled());
    expectAt(*ball_, {-4.0f, 0.0f});
}

TEST_F(Matching, APieceWithoutItsOwnColliderIsOneErrorAndNeverFollows) {
    // It shares the ball's tag and the drag ends over the ball's place, so a match would show if
    // this piece could be picked up without a collider.
    Darging& loose = object("Loose", {0.0f, -3.0f, 0.0f}, "Ball").addComponent<Darging>();
    drag({0.0f, -3.0f}, {3.0f, 0.0f});
    up({3.0f, 0.0f});
    expectAt(loose, {0.0f, -3.0f});
    EXPECT_FALSE(ballPlace_->enabled());
    EXPECT_EQ(errors("Loose"), 1) << logText();
}

// A place whose picture is on a child object, not on the place itself: the
// match cannot show it, which is an error naming the place, and the piece
// still goes back to where it started, as every release sends it.
TEST_F(Matching, APlaceWithoutItsOwnPictureIsAnErrorAndThePieceStillReturns) {
    GameObject& odd = solid("OddPlace", {3.0f, -3.5f, 1.0f}, "Ball", 2.0f);
    auto& onChild = scene().createObject("Picture", &odd).addComponent<SpriteRenderer>();
    onChild.setEnabled(false);
    for (int round = 0; round < 2; ++round) {
        drag({-4.0f, 0.0f}, {3.0f, -3.5f});
        up({3.0f, -3.5f});
        expectAt(*ball_, {-4.0f, 0.0f});
    }
    EXPECT_FALSE(onChild.enabled()) << "the child (a shadow, say) is not the place's picture";
    EXPECT_EQ(errors("OddPlace"), 2) << "one line per release: " << logText();
}

// A quick drag: the finger goes from the piece to its place in a tenth of a
// second, so at 30 frames a second it moves three units a frame, further
// than the piece is wide. With a grab margin the piece's collider keeps the
// finger over it until the release, which matches; without one the finger
// leaves the piece behind and the release over the place matches nothing.
class QuickDrag : public ColouringFixture,
                  public ::testing::WithParamInterface<std::tuple<int, float>> {
protected:
    QuickDrag() : ColouringFixture(std::get<0>(GetParam())) {}
    static int fps() { return std::get<0>(GetParam()); }
    static float margin() { return std::get<1>(GetParam()); }

    // The finger from `from` to `to` in `seconds`, one move a frame, lifting at `to`.
    void flick(Vec2 from, Vec2 to, double seconds) {
        const int moves = std::max(1, static_cast<int>(seconds * fps() + 0.5) - 1);
        down(from);
        for (int i = 1; i <= moves; ++i) {
            move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves + 1)));
        }
        up(to);
    }
};

TEST_P(QuickDrag, ATenthOfASecondOntoThePlaceMatchesWithAGrabMargin) {
    GameObject& o = object("BallPiece", {-4.5f, 0.0f, 0.0f}, "Ball");
    auto& collider = o.addComponent<BoxCollider2D>();
    collider.size = {2.2f, 2.2f};
    Darging& piece = o.addComponent<Darging>();
    piece.grabMargin = margin();
    GameObject& place = solid("BallPlace", {4.5f, 0.0f, 1.0f}, "Ball", 2.4f);
    auto& picture = place.addComponent<SpriteRenderer>();
    picture.setEnabled(false);
    frame();

    flick({-4.5f, 0.0f}, {4.5f, 0.3f}, 0.1);
    EXPECT_EQ(picture.enabled(), margin() > 0.0f);
    EXPECT_EQ(o.position(), (Vec3{-4.5f, 0.0f, 0.0f}));
    EXPECT_EQ(collider.size, (Vec2{2.2f, 2.2f})) << "the collider is back as it was set";
    EXPECT_EQ(errors(), 0) << logText();
}

INSTANTIATE_TEST_SUITE_P(FramesASecond, QuickDrag,
                         ::testing::Combine(::testing::Values(60, 30),
                                            ::testing::Values(0.0f, 4.0f)));

// The margin only widens what "over the piece" means while it is held: a
// touch that begins beside the piece does not grab it, a finger that jumps
// beyond the margin still leaves it behind, and a circle grows too.
TEST_F(Matching, AGrabMarginWidensThePieceOnlyWhileItIsHeld) {
    ball_->grabMargin = 1.0f;
    auto& box = ball_->gameObject().getComponent<BoxCollider2D>()->size;
    down({-2.5f, 0.0f});  // half a unit beside the piece
    move({-2.0f, 0.0f});
    expectAt(*ball_, {-4.0f, 0.0f});
    up({-2.0f, 0.0f});

    down({-4.0f, 0.0f});
    EXPECT_EQ(box, (Vec2{4.0f, 4.0f}));
    move({-2.2f, 0.0f});  // beyond the collider as set, inside the margin
    expectAt(*ball_, {-2.2f, 0.0f});
    move({1.0f, 0.0f});  // 3.2 units: beyond the margin too
    expectAt(*ball_, {-2.2f, 0.0f});
    up({1.0f, 0.0f});
    EXPECT_EQ(box, (Vec2{2.0f, 2.0f}));

    GameObject& round = object("Round", {-4.0f, -3.5f, 0.0f}, "Ball");
    round.setLocalScale({2.0f, 2.0f, 1.0f});
    auto& circle = round.addComponent<CircleCollider2D>();
    Darging& rolled = round.addComponent<Darging>();
    rolled.grabMargin = 1.0f;
    down({-4.0f, -3.5f});
    EXPECT_FLOAT_EQ(circle.radius, 1.0f) << "half a unit more, twice scaled: one unit more";
    move({-2.0f, -3.5f});
    expectAt(rolled, {-2.0f, -3.5f});
    up({-2.0f, -3.5f});
    EXPECT_FLOAT_EQ(circle.radius, 0.5f);
}

// A quick finger goes down on the piece and moves on within its first
// frame, which shows Began where the finger has got to, off the piece: the
// piece is grabbed where the finger went down, and the drop counts.
TEST_F(Matching, AFingerThatMovesOffInItsFirstFrameStillGrabsThePiece) {
    ball_->grabMargin = 4.0f;
    input_.push(0, TouchPhase::Began, px({-3.5f, 0.5f}));
    input_.push(0, TouchPhase::Moved, px({-1.0f, 0.5f}));
    frame();
    EXPECT_NEAR(ball_->deltaX, 0.5f, 1e-4) << "the offset where the finger went down";
    EXPECT_NEAR(ball_->deltaY, 0.5f, 1e-4);
    move({1.0f, 0.5f});
    expectAt(*ball_, {0.5f, 0.0f});
    move({3.5f, 0.5f});
    up({3.5f, 0.5f});
    EXPECT_TRUE(ballPlace_->enabled());
}

TEST_F(Matching, HiddenOnMatchAPieceShowsOnlyOnItsPlace) {
    ball_->hideOnMatch = true;
    drag({-4.0f, 0.0f}, {3.0f, 3.5f});
    up({3.0f, 3.5f});
    EXPECT_TRUE(ball_->gameObject().activeSelf()) << "no match: the piece stays in play";
    drag({-4.0f, 0.0f}, {3.0f, 0.0f});
    up({3.0f, 0.0f});
    EXPECT_TRUE(ballPlace_->enabled());
    EXPECT_FALSE(ball_->gameObject().activeSelf());
    expectAt(*ball_, {-4.0f, 0.0f});
}

class MatchingEnd : public Matching {
protected:
    CheckMatching& check(const std::string& next = "Next") {
        auto& c = object("Check").addComponent<CheckMatching>();
        // The list holds the renderers the drag tests switch on. Tests may still change it after
        // this call, since the check first looks at it when a frame runs.
        c.sprites = {*ballPlace_, *fanPlace_};
        c.nextScene = next;
        c.saveData = timer("Coloring");
        return c;
    }
};

TEST_F(MatchingEnd, TheLastPlaceRecordsAndLoadsTheNextScene) {
    check();
    ballPlace_->setEnabled(true);
    frames(3);
    EXPECT_FALSE(recorded("Coloring"));
    EXPECT_EQ(scenes::activeName(), "Stage");
    fanPlace_->setEnabled(true);
    frame();
    EXPECT_TRUE(recorded("Coloring"));
    EXPECT_EQ(scenes::activeName(), "Next");
}

TEST_F(MatchingEnd, WithARewardTheNextSceneWaitsForIt) {
    CheckMatching& c = check();
    GameObject& reward = object("Reward");
    reward.setActive(false);
    c.reward = reward;
    c.rewardSeconds = 0.5f;
    ballPlace_->setEnabled(true);
    fanPlace_->setEnabled(true);
    frame();
    EXPECT_TRUE(recorded("Coloring"));
    EXPECT_TRUE(reward.activeSelf()) << "the reward shows at once";
    // Half a second is 30 frames. These 28 stay short of it, and the three that follow go past it.
    frames(28);
    EXPECT_EQ(scenes::activeName(), "Stage");
    frames(3);  // half a second later
    EXPECT_EQ(scenes::activeName(), "Next");
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(MatchingEnd, AnEmptyListRecordsAndLeavesOnTheFirstFrame) {
    check().sprites.clear();
    frame();
    EXPECT_TRUE(recorded("Coloring"));
    EXPECT_EQ(scenes::activeName(), "Next");
}

TEST_F(MatchingEnd, ANextSceneThatWillNotLoadIsRecordedOnceAndAskedForOnce) {
    check("NoSuchScene").sprites.clear();
    frame();
    const float first = settings::getFloat("ColoringSaveTime");
    // The failed load leaves the stage open with its condition still true on each of these frames,
    // so only remembering that it has finished prevents more saves and load requests.
    frames(20);
    EXPECT_EQ(settings::getFloat("ColoringSaveTime"), first);
    EXPECT_EQ(errors("NoSuchScene"), 1) << logText();
}

TEST_F(MatchingEnd, OpaquePicturesLoadTheNextSceneWithNoRecord) {
    auto& c = object("Opaque").addComponent<CheckColor_Matching>();
    // Neither place is enabled in this test, so alpha alone decides: 0.5 holds the stage and 1
    // releases it.
    ballPlace_->color.a = 0.5f;
    c.sprites = {*ballPlace_, *fanPlace_};
    c.nextScene = "Next";
    frames(3);
    EXPECT_EQ(scenes::activeName(), "Stage");
    ballPlace_->color.a = 1.0f;
    frame();
    EXPECT_EQ(scenes::activeName(), "Next");
    EXPECT_FALSE(recorded("Coloring"));
}

class Boxes : public ColouringFixture {
protected:
    // One full click takes three frames: the press, the release, and a frame with the finger gone,
    // so the next tap counts as a new press.
    void tap(Vec2 world) {
        down(world);
        up(world);
    }
};

TEST_F(Boxes, ClickingATargetBoxTogglesItAndWhileOnItFollowsThePointer) {
    object("Picker").addComponent<DrahRay>();
    object("Interface").addComponent<Canvas>();
    GameObject& o = solid("Crate", {2.0f, 1.0f, 0.0f}, kBoxTag, 1.0f);
    // The crate has two shapes: the world box that the click's ray hits, and this screen
    // rectangle, which follows the pointer in pixels.
    auto& rect = o.addComponent<RectTransform>();
    rect.sizeDelta = {60.0f, 60.0f};
    Box& box = o.addComponent<Box>();
    GameObject& plain = solid("Plain", {-2.0f, 1.0f, 0.0f}, "Untagged", 1.0f);
    plain.addComponent<Box>();
    plain.addComponent<RectTransform>();

    tap({2.0f, 1.0f});
    EXPECT_TRUE(box.Yeet);
    EXPECT_EQ(infos("Crate"), 1);
    EXPECT_EQ(infos("Yeet"), 1);
    down({-5.0f, -2.0f});
    // World (-5, -2) is pixel (640 - 360, 360 - 144) = (280, 216), and the rectangle's centre must
    // be there. Pressing on empty space moves the box without toggling it.
    const Rect r = rect.screenRect();
    EXPECT_NEAR(r.x + r.width / 2, px({-5.0f, -2.0f}).x, 0.5f) << "the box under the pointer";
    EXPECT_NEAR(r.y + r.height / 2, px({-5.0f, -2.0f}).y, 0.5f);
    up({-5.0f, -2.0f});

    tap({-2.0f, 1.0f});
    EXPECT_FALSE(plain.getComponent<Box>()->Yeet) << "not a Target";
    // A click on an object with another tag is still logged by name, but its box does not toggle.
    EXPECT_EQ(infos("Plain"), 1);
    tap({2.0f, 1.0f});
    EXPECT_FALSE(box.Yeet);
    // One message for switching on and one for switching off; the click on the plain box added
    // none.
    EXPECT_EQ(infos("Yeet"), 2);
}

// The box's anchored position is in layout units: on an interface drawn at
// twice or half its size, the box lands under the pointer in one frame and
// stays there, rather than overshooting by the scale on every frame.
TEST_F(Boxes, AFollowingBoxStaysUnderThePointerAtEveryInterfaceScale) {
    struct Case {
        Vec2 reference;
        float scale;
    };
    for (const Case c : {Case{{1280.0f, 720.0f}, 1.0f}, Case{{640.0f, 360.0f}, 2.0f},
                         Case{{2560.0f, 1440.0f}, 0.5f}, Case{{427.0f, 240.0f}, 3.0f}}) {
        SCOPED_TRACE(c.scale);
        GameObject& ui = object("Interface");
        auto& canvas = ui.addComponent<Canvas>();
        canvas.referenceResolution = c.reference;
        canvas.matchWidthOrHeight = 1.0f;
        GameObject& o = scene().createObject("Crate", &ui);
        auto& rect = o.addComponent<RectTransform>();
        rect.sizeDelta = {60.0f, 60.0f};
        o.addComponent<Box>().Yeet = true;
        ASSERT_NEAR(rect.layoutScale(), c.scale, 0.01f);
        for (const Vec2 world : {Vec2{-5.0f, -2.0f}, Vec2{4.0f, 3.0f}}) {
            down(world);
            for (int i = 0; i < 8; ++i) {
                const Rect r = rect.screenRect();
                EXPECT_NEAR(r.x + r.width / 2, px(world).x, 0.5f) << "frame " << i;
                EXPECT_NEAR(r.y + r.height / 2, px(world).y, 0.5f) << "frame " << i;
                frame();
            }
            up(world);
        }
        ui.destroy();
        frame();
    }
    EXPECT_EQ(errors(), 0) << logText();
}

}  // namespace
}  // namespace ft::colouring::test
