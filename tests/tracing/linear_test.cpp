// Straight strokes: the path through the waypoints, the follower under the
// first touch, the end of a stroke, the hand-over and the stage decorations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/kind_registry.h"
#include "platform/kind.h"
#include "tests/tracing/tracing_fixture.h"
#include "tracing/linear.h"
#include "tracing/linear_path.h"

namespace ft::tracing::test {
namespace {

// Builds strokes in a small scene, drives them one frame at a time with scripted touches, and
// reads back the path points, the follower, its animator and sounds, and the log. The helper only
// wires components together; the stroke lays its path and places the follower on the first frame
// it runs while active. Tests may therefore alter or spoil a stroke between building it and
// running that frame. A press costs one frame and does not advance the follower, so the moving
// frames after it give the index reached. Strokes without a NextLine finish through their
// decorations, those with one through the wink and hand-over.
class TracingStraight : public TracingFixture {
protected:
    // A straight stroke on `on` through waypoints at `points`, walked by
    // `walker`, with stage decorations of its own.
    template <class L = Linear>
    L& straight(GameObject& on, const std::vector<Vec3>& points, float numPoints,
                GameObject& walker) {
        on.addComponent<PolylineRenderer>();
        L& stroke = on.addComponent<L>();
        // Waypoint order is path order. The waypoints are named after their stroke, so those of
        // several strokes in one scene stay apart.
        for (std::size_t i = 0; i < points.size(); ++i) {
            stroke.Posiotions.emplace_back(object(on.name() + "-P" + std::to_string(i), points[i]));
        }
        stroke.numPoints = numPoints;
        stroke.MainObject = walker;
        // CurrentLine is the object that the hand-over switches off. Here it is the stroke's own
        // object; a test that needs the stroke to keep running afterwards points it elsewhere.
        stroke.CurrentLine = on;
        using End = std::remove_reference_t<decltype(*stroke.strokeEnd)>;
        // The decoration type is deduced from the stroke's own strokeEnd field, so the same helper
        // serves Linear and its numbered twins, which each take a different type.
        stroke.strokeEnd = decorations<End>(on.name() + "-");
        return stroke;
    }
    // The stroke draws through the polyline on its own object. The reference is live: later frames
    // change the points seen through it, so copy them to compare before and after.
    static PolylineRenderer& pathOf(Component& stroke) {
        return stroke.gameObject().requireComponent<PolylineRenderer>("path");
    }
};

using TracingStraightPath = TracingStraight;

// Two segments of 50 points give 100. Point i of a segment lies (i + 1) / 50 of the way along it,
// so the first is 5 / 50 = 0.1 from the start and point 49 falls exactly on the second waypoint.
// Point 50 then begins the next segment at y = 0.1, so the shared corner is not laid twice.
TEST_F(TracingStraightPath, EachSegmentGetsNumPointsAndEndsOnItsWaypoint) {
    GameObject& walker = follower({-3.0f, 4.0f, 0.5f});
    GameObject& line = object("Stroke");
    straight(line, {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}, 50.0f, walker);
    frame();

    const PolylineRenderer& path = pathOf(line.requireComponent<Linear>("stroke"));
    ASSERT_EQ(path.pointCount(), 100);
    // The first waypoint is no path point; each later one ends its segment.
    EXPECT_FLOAT_EQ(path.point(0).x, 0.1f);
    EXPECT_EQ(path.point(0).y, 0.0f);
    EXPECT_EQ(path.point(49), Vec3(5.0f, 0.0f, 0.5f));
    EXPECT_EQ(path.point(50).x, 5.0f);
    EXPECT_FLOAT_EQ(path.point(50).y, 0.1f);
    EXPECT_EQ(path.point(99), Vec3(5.0f, 5.0f, 0.5f));
    for (int i = 0; i < path.pointCount(); ++i) {
        ASSERT_EQ(path.point(i).z, 0.5f) << "the follower's z is added to point " << i;
    }
    // The follower starts on point 0, not on the first waypoint.
    EXPECT_EQ(walker.position(), path.point(0));
    // disMainPos is the direct distance between the first and last path points, not the length
    // walked: from (0.1, 0) to (5, 5) it is about 7.0, while the path between them is 9.9 long.
    EXPECT_EQ(line.requireComponent<Linear>("stroke").disMainPos,
              distance(path.point(0), path.point(99)));
}

// Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4; rounding halves upwards would
// change how many points a stroke can hold. Negative values are rounded too, not rejected.
TEST(TracingPointCount, RoundsHalvesToTheEvenNeighbour) {
    const std::pair<float, int> cases[] = {{50.0f, 50}, {0.5f, 0},         {1.5f, 2}, {2.5f, 2},
                                           {3.5f, 4},   {2.4f, 2},         {2.6f, 3}, {-0.5f, 0},
                                           {-1.5f, -2}, {1e9f, 1000000000}};
    for (const auto& [numPoints, count] : cases) {
        EXPECT_EQ(pointCountOf(numPoints), count) << numPoints;
    }
    // 2147483648 is one more than the largest 32-bit int and -3e9 lies below the smallest. These,
    // infinity and NaN have no int result, so they must throw before a conversion is made.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), 2147483648.0f, -3e9f,
                      std::numeric_limits<float>::infinity()}) {
        EXPECT_THROW(pointCountOf(bad), std::overflow_error) << bad;
    }
}

// A numPoints that is no whole number: the rounded count holds the points
// laid while i < numPoints + 1, or the start stops at the first that does not fit.
TEST_F(TracingStraightPath, NonWholeNumPointsLaysWhatTheRoundedCountHolds) {
    // With one segment, i runs from 1 while i < numPoints + 1. For 3.5 that is 1 to 4, four points
    // in four slots. For 2.5 it is 1 to 3 against two slots, and for 4.5 it is 1 to 5 against
    // four, so both fail on the point after the last slot.
    struct Case {
        float numPoints;
        int count;
        bool fits;
    };
    for (const Case c : {Case{3.5f, 4, true}, Case{2.5f, 2, false}, Case{4.5f, 4, false}}) {
        SCOPED_TRACE(c.numPoints);
        log_.clear();
        GameObject& walker = follower({0, 0, 0});
        GameObject& line = object("Stroke" + std::to_string(c.numPoints));
        Linear& stroke = straight(line, {{0, 0, 0}, {7, 0, 0}}, c.numPoints, walker);
        frame();
        EXPECT_EQ(pathOf(stroke).pointCount(), c.count);
        // An overrun is logged once and leaves the path at its rounded size; it does not grow to
        // take the extra point.
        EXPECT_EQ(errors("outside the path"), c.fits ? 0 : 1);
        if (c.fits) {
            // Point 3 lies 4 / 3.5 of the way: past the second waypoint.
            EXPECT_FLOAT_EQ(pathOf(stroke).point(3).x, 8.0f);
            EXPECT_EQ(walker.position(), pathOf(stroke).point(0));
        }
        // The stroke is switched off before its follower is destroyed, so the next case does not
        // run with an old stroke still looking for its follower.
        line.setActive(false);
        walker.destroy();
        frame();
    }
}

TEST_F(TracingStraightPath, SceneWithoutWhatTheStrokeNeedsLogsAndStaysPut) {
    struct Case {
        const char* what;
        // Breaks one thing in an otherwise complete stroke, so the logged message can be tied to
        // that one cause.
        std::function<void(Linear&, GameObject&)> spoil;
        const char* logged;
    };
    const Case cases[] = {
        {"one waypoint", [](Linear& s, GameObject&) { s.Posiotions.pop_back(); },
         "needs at least two"},
        {"no follower", [](Linear& s, GameObject&) { s.MainObject = nullptr; },
         "MainObject is not set"},
        {"follower without its sound", [](Linear&, GameObject& w) { steps(w).destroy(); },
         "sound source"},
        {"destroyed waypoint", [](Linear& s, GameObject&) { s.Posiotions[1]->destroy(); },
         "Posiotions[1] has been destroyed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        // x = 9 is off the path, which runs from 0 to 4, so a follower that was placed on any
        // point would be noticed.
        GameObject& walker = follower({9, 9, 0});
        GameObject& line = object(std::string("Stroke ") + c.what);
        line.setActive(false);  // spoilt before it starts
        Linear& stroke = straight(line, {{0, 0, 0}, {4, 0, 0}}, 4.0f, walker);
        c.spoil(stroke, walker);
        // This frame passes with the stroke still inactive, so a destroy made by the spoiler has
        // had a frame before the stroke starts.
        frame();
        line.setActive(true);
        press();
        moveFrames(3);
        // Four frames have run since activation, one for the press and three moving. A single
        // error shows that the failed start is not tried and logged again on each of them.
        EXPECT_EQ(errors(c.logged), 1) << logText();
        EXPECT_EQ(stroke.currentPosition, 0);
        EXPECT_EQ(walker.position().x, 9.0f);
        lift();
        line.destroy();
        walker.destroy();
        frame();
    }
}

struct FollowerCase {
    const char* name;
    enum Script { Moving, RayMisses, HeldStill, SecondFingerMoving, FirstFingerMoving } script;
    // The expected currentPosition after the script, which is also the index of the path point the
    // follower stands on.
    int advances;
};

class TracingFollower : public TracingStraight,
                        public ::testing::WithParamInterface<FollowerCase> {};

// The path has 20 points 0.4 apart, so five advances stay well short of the end and no
// end-of-stroke behaviour mixes in. With no advance the follower still stands on point 0, where
// the start put it.
TEST_P(TracingFollower, AdvancesOnePointPerMovingFrameOverTheStage) {
    GameObject& walker = follower();
    GameObject& line = object("Stroke");
    Linear& stroke = straight(line, {{-4, 0, 0}, {4, 0, 0}}, 20.0f, walker);
    switch (GetParam().script) {
        case FollowerCase::Moving:
            press();
            moveFrames(5);
            break;
        case FollowerCase::RayMisses:
            // With the only stage collider disabled the touch ray meets nothing, so a moving
            // finger alone is not enough to advance.
            stage().setEnabled(false);
            press();
            moveFrames(5);
            break;
        case FollowerCase::HeldStill:
            press();
            frames(5);
            break;
        // Finger 0 went down first and stays still. Movement of finger 1 must not count, even
        // though it is over the stage; the next script moves finger 0 instead and advances.
        case FollowerCase::SecondFingerMoving:
            press(kFar, 0);
            press({100, 100}, 1);
            moveFrames(5, {100, 100}, 1);
            break;
        case FollowerCase::FirstFingerMoving:
            press(kFar, 0);
            press({100, 100}, 1);
            moveFrames(5, kFar, 0);
            break;
    }
    const int k = GetParam().advances;
    EXPECT_EQ(stroke.currentPosition, k);
    EXPECT_EQ(walker.position(), pathOf(stroke).point(k));
    EXPECT_EQ(animator(walker).getBool("isPlay"), k > 0);
    EXPECT_EQ(steps(walker).isPlaying(), k > 0);
}

INSTANTIATE_TEST_SUITE_P(
    TracingScripts, TracingFollower,
    ::testing::Values(FollowerCase{"Moving", FollowerCase::Moving, 5},
                      FollowerCase{"RayMisses", FollowerCase::RayMisses, 0},
                      FollowerCase{"HeldStill", FollowerCase::HeldStill, 0},
                      FollowerCase{"SecondFingerMoving", FollowerCase::SecondFingerMoving, 0},
                      FollowerCase{"FirstFingerMoving", FollowerCase::FirstFingerMoving, 5}),
    [](const ::testing::TestParamInfo<FollowerCase>& p) { return std::string(p.param.name); });

using TracingFollowerMotion = TracingStraight;

// Only lifting the finger stops the walk. A pause or a ray that misses holds the position but
// leaves the animation and the sound running, and lifting keeps the index at 3, so the progress is
// not lost.
TEST_F(TracingFollowerMotion, FramesThatDoNotAdvanceKeepIsPlayAndTheSound) {
    GameObject& walker = follower();
    Linear& stroke = straight(object("Stroke"), {{-4, 0, 0}, {4, 0, 0}}, 20.0f, walker);
    press();
    moveFrames(3);
    frames(4);  // held still
    stage().setEnabled(false);
    moveFrames(2);  // over nothing
    EXPECT_EQ(stroke.currentPosition, 3);
    EXPECT_TRUE(animator(walker).getBool("isPlay"));
    EXPECT_TRUE(steps(walker).isPlaying());

    lift();
    EXPECT_FALSE(animator(walker).getBool("isPlay"));
    EXPECT_FALSE(steps(walker).isPlaying());
    EXPECT_EQ(stroke.currentPosition, 3);
}

TEST_F(TracingFollowerMotion, TracedPointsCollapseOntoTheFollowerAndTheEndClamps) {
    GameObject& walker = follower({0, 0, 2});
    Linear& stroke = straight(object("Stroke"), {{0, 0, 0}, {10, 0, 0}}, 10.0f, walker);
    frame();
    // A copy, because the stroke overwrites the points already traced and the laid positions are
    // needed for comparison.
    const std::vector<Vec3> laid = pathOf(stroke).points;
    press();
    moveFrames(4);
    const PolylineRenderer& path = pathOf(stroke);
    EXPECT_EQ(walker.position(), laid[4]);
    // After four moves the follower is on point 4 and points 0 to 3 have been moved there too, so
    // the traced part of the line has no length left. Points from 4 on are untouched.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(path.point(i), i < 4 ? walker.position() : laid[static_cast<std::size_t>(i)])
            << "point " << i;
    }
    // Five moves would reach index 9, the last one. The other fifteen must neither run past the
    // path nor shift the follower.
    moveFrames(20);
    EXPECT_EQ(stroke.currentPosition, 9);
    EXPECT_EQ(walker.position(), laid[9]);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(path.point(i), laid[9]) << "point " << i;
    }
}

// The touch is measured in pixels against the last point in world units.
TEST_F(TracingFollowerMotion, TouchDistanceMixesPixelsWithWorldUnits) {
    GameObject& walker = follower();
    // Points (-2, 1, 0) and (2, 1, 0): the follower starts 4 from the end.
    Linear& stroke = straight(object("Stroke"), {{-6, 1, 0}, {2, 1, 0}}, 2.0f, walker);
    press({50, 50});
    ASSERT_EQ(stroke.disMainPos, 4.0f);

    // The touch at (3, 1) is 1 from the last point (2, 1), less than the disMainPos of 4, so this
    // moving frame does not advance. At (400, 300) it is about 497.8 away and the follower does.
    moveFrames(1, {3, 1});
    EXPECT_EQ(stroke.disTouchPos, 1.0f);
    EXPECT_EQ(stroke.currentPosition, 0);

    moveFrames(1, {400, 300});
    EXPECT_NEAR(stroke.disTouchPos, std::sqrt(398.0f * 398.0f + 299.0f * 299.0f), 1e-3f);
    EXPECT_NEAR(stroke.disTouchPos, 497.8f, 0.01f);
    EXPECT_EQ(stroke.currentPosition, 1);
}

using TracingStrokeEnd = TracingStraight;

// The path points are (0, 0) and (2, 0), so one moving frame after the press reaches the end and
// starts the wink. At 60 frames a second 0.25 s is 15 frames: after 14 more both strokes are
// unchanged, and the 15th switches them.
TEST_F(TracingStrokeEnd, HandOverOneWinkLengthAfterTheFirstFrameAtTheEnd) {
    GameObject& walker = follower();
    GameObject& first = object("Stroke1");
    GameObject& second = object("Stroke2");
    // Switched off before its stroke is added, so the second stroke cannot start early and pull
    // the shared follower onto its own path.
    second.setActive(false);
    Linear& one = straight(first, {{-2, 0, 0}, {2, 0, 0}}, 2.0f, walker);
    Linear& two = straight(second, {{2, 0, 0}, {2, 3, 0}}, 2.0f, walker);
    one.NextLine = second;
    one.WinkSound = sound(object("Wink"), 0.25f);  // 15 frames

    press();
    moveFrames(1);
    ASSERT_EQ(walker.position(), Vec3(2.0f, 0.0f, 0.0f)) << "on the last point";
    EXPECT_TRUE(animator(walker).getBool("isEnd"));
    EXPECT_TRUE(one.WinkSound->isPlaying());
    // This is the stroke's own field, apart from the animator parameter of the same name.
    EXPECT_TRUE(one.isPlay);

    frames(14);
    EXPECT_TRUE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    EXPECT_EQ(pathOf(two).pointCount(), 0) << "the next stroke has not started";

    frame();
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());

    frame();  // the next stroke starts and takes the follower
    EXPECT_EQ(pathOf(two).pointCount(), 2);
    EXPECT_EQ(walker.position(), Vec3(2.0f, 1.5f, 0.0f));
}

// The end is detected again on later frames, but the wink must not restart with it. The hand-over
// still comes although the sound was stopped by hand, so it does not depend on the sound playing
// on.
TEST_F(TracingStrokeEnd, StraightStrokeStartsItsWinkOnce) {
    GameObject& walker = follower();
    GameObject& other = object("Holder");  // the stroke itself stays on
    Linear& stroke = straight(object("Stroke"), {{-2, 0, 0}, {2, 0, 0}}, 2.0f, walker);
    stroke.CurrentLine = other;
    stroke.NextLine = object("Next");
    stroke.WinkSound = sound(object("Wink"), 0.25f);
    press();
    moveFrames(1);
    ASSERT_TRUE(stroke.WinkSound->isPlaying());

    stroke.WinkSound->stop();
    // Cleared so that finding it true later proves the end was detected again, with the follower's
    // z changed.
    animator(walker).setBool("isEnd", false);
    // Another z on the last point still counts as the end.
    walker.setPosition({2.0f, 0.0f, 7.0f});
    // Well past the 15 frames of the wink, so the hand-over is due within them.
    frames(40);
    EXPECT_FALSE(stroke.WinkSound->isPlaying());
    EXPECT_TRUE(animator(walker).getBool("isEnd"));
    EXPECT_FALSE(other.activeSelf());
}

// Without a NextLine the stroke needs its decorations to finish. If they are absent or too few,
// the end is refused as a whole: isEnd stays false and item 0 stays visible, so nothing is half
// hidden.
TEST_F(TracingStrokeEnd, LastStrokeWithoutItsDecorationsNeverEnds) {
    struct Case {
        const char* what;
        int items;  // -1: no strokeEnd
        const char* logged;
    };
    for (const Case c : {Case{"no strokeEnd", -1, "strokeEnd is not set"},
                         Case{"four items", 4, "needs five item entries, has 4"}}) {
        SCOPED_TRACE(c.what);
        log_.clear();
        GameObject& walker = follower();
        GameObject& line = object(std::string("Stroke ") + c.what);
        Linear& stroke = straight(line, {{-2, 0, 0}, {2, 0, 0}}, 2.0f, walker);
        if (c.items >= 0) {
            // Dropping to four items removes the last entry, the one that carries the sound.
            stroke.strokeEnd->item.resize(static_cast<std::size_t>(c.items));
        } else {
            stroke.strokeEnd = nullptr;
        }
        press();
        moveFrames(1);
        frames(2);
        EXPECT_EQ(errors(c.logged), 1) << "one error, however many frames it stays at the end";
        EXPECT_FALSE(animator(walker).getBool("isEnd"));
        if (stroke.strokeEnd) {
            EXPECT_TRUE(stroke.strokeEnd->item[0]->activeSelf());
        }
        lift();
        line.destroy();
        walker.destroy();
        frame();
    }
}

// Pairs a stroke type with the decoration type its strokeEnd takes, so one typed test can cover
// both. A new twin needs its pair added to the list below.
template <class L, class E>
struct Twin {
    using Stroke = L;
    using End = E;
};
template <class T>
class TracingStraightTwins : public TracingStraight {};
using Twins = ::testing::Types<Twin<Linear, StrokeEnd>, Twin<Linear2, StrokeEnd2>,
                               Twin<Linear3, StrokeEnd3>, Twin<Linear4, StrokeEnd4>>;
TYPED_TEST_SUITE(TracingStraightTwins, Twins);

TYPED_TEST(TracingStraightTwins, LastStrokeHidesItsDecorationsOnEveryFrameAtTheEnd) {
    using L = typename TypeParam::Stroke;
    using E = typename TypeParam::End;
    GameObject& walker = this->follower();
    L& stroke =
        this->template straight<L>(this->object("Stroke"), {{-2, 0, 0}, {2, 0, 0}}, 2.0f, walker);
    E& end = *stroke.strokeEnd;
    this->press();
    EXPECT_FALSE(this->decorationsHidden(end));
    this->moveFrames(1);
    EXPECT_TRUE(this->decorationsHidden(end));
    EXPECT_TRUE(this->animator(walker).getBool("isEnd"));

    // Undoes the ending by showing an object, restarting the sound and clearing isEnd. One frame
    // must put all of it back, which shows that the last stroke repeats its ending, unlike the
    // wink, which starts once.
    for (int i = 0; i < 3; ++i) {
        end.item[0]->setActive(true);
        end.item[4]->template requireComponent<AudioSource>("sound").play();
        this->animator(walker).setBool("isEnd", false);
        this->frame();
        EXPECT_TRUE(this->decorationsHidden(end));
        EXPECT_TRUE(this->animator(walker).getBool("isEnd"));
    }
    EXPECT_EQ(this->errors(), 0);
}

// The twins behave alike but must stay distinct kinds. The strokeEnd of Linear2, for example,
// accepts a StrokeEnd2 and refuses a StrokeEnd, and those of Linear3 and Linear4 refuse both.
TYPED_TEST(TracingStraightTwins, AreKindsOfTheirOwnThatNameTheirOwnStrokeEnd) {
    using L = typename TypeParam::Stroke;
    using E = typename TypeParam::End;
    const ComponentKind* kind = kindOf<L>();
    ASSERT_NE(kind, nullptr);
    const FieldInfo* field = kind->field("strokeEnd");
    ASSERT_NE(field, nullptr);
    E own;
    EXPECT_TRUE(field->accepts(&own));
    StrokeEnd first;
    StrokeEnd2 second;
    EXPECT_EQ(field->accepts(&first), (std::is_same_v<E, StrokeEnd>));
    EXPECT_EQ(field->accepts(&second), (std::is_same_v<E, StrokeEnd2>));
    // Fields and methods are looked up by exact string, so the spelling here has to match the
    // registered names, odd ones included.
    for (const char* name : {"Posiotions", "numPoints", "MainObject", "CurrentLine", "NextLine",
                             "WinkSound", "playEndVideo"}) {
        EXPECT_NE(kind->field(name), nullptr) << name;
    }
    EXPECT_NE(kind->method("ActiveNextline"), nullptr);
    EXPECT_NE(kindOf<E>()->field("item"), nullptr);
}

// Guards against two types sharing a registration: each must have a kind, and that kind must carry
// the type's own name.
TEST(TracingStraightKinds, RegisteredUnderTheirOwnNames) {
    const std::pair<const ComponentKind*, const char*> kinds[] = {
        {kindOf<Linear>(), "Linear"},         {kindOf<Linear2>(), "Linear2"},
        {kindOf<Linear3>(), "Linear3"},       {kindOf<Linear4>(), "Linear4"},
        {kindOf<StrokeEnd>(), "StrokeEnd"},   {kindOf<StrokeEnd2>(), "StrokeEnd2"},
        {kindOf<StrokeEnd3>(), "StrokeEnd3"}, {kindOf<StrokeEnd4>(), "StrokeEnd4"},
    };
    for (const auto& [kind, name] : kinds) {
        ASSERT_NE(kind, nullptr) << name;
        EXPECT_EQ(kind->name(), name);
    }
}

// With numPoints 1 the only point lies 1 / 1 of the way, on the second waypoint, and is both first
// and last. Placing the follower there already ends the stroke, without a touch.
TEST_F(TracingStrokeEnd, SinglePointPathEndsOnTheFirstFrame) {
    GameObject& walker = follower();
    Linear& stroke = straight(object("Stroke"), {{-2, 0, 0}, {2, 0, 0}}, 1.0f, walker);
    const StrokeEnd& end = *stroke.strokeEnd;
    frame();
    EXPECT_EQ(pathOf(stroke).pointCount(), 1);
    EXPECT_EQ(walker.position(), Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_TRUE(decorationsHidden(end));
    EXPECT_TRUE(animator(walker).getBool("isEnd"));
}

}  // namespace
}  // namespace ft::tracing::test
