// Arc strokes: the circle through three control points, which of them is the
// middle, the arc from start to end, and how the follower walks it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/tracing/tracing_fixture.h"
#include "tracing/circle.h"
#include "tracing/arc_stroke.h"
#include "tracing/triangle.h"

namespace ft::tracing::test {
namespace {

// Checks the triangle and circle maths on plain values, then whole arc strokes set up in a scene.
// The scene tests build a stroke with arc() and adjust its fields before the first frame, because
// the stroke lays its path and places the follower when it starts. After that press() puts a
// finger down and moveFrames() walks the follower, one path point per moving frame. Tests that
// loop over cases switch the old stroke off before building the next. The tolerance covers the
// rounding of float sines and cosines on coordinates of about 1.
constexpr float kNear = 1e-5f;

// Compares x and y and leaves z out, so a test that cares about depth has to check it separately.
void expectNear(Vec3 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, kNear) << what;
    EXPECT_NEAR(got.y, want.y, kNear) << what;
}

TEST(TracingArcGeometry, AnglesCircleAndPointsOfThreeControlPoints) {
    // The sides are √2, √2 and 2, so the right angle sits at (1, 1), the second argument. Each
    // result belongs to the corner at the same index.
    const auto angles = Triangle::GetAngles({0, 0}, {1, 1}, {2, 0});
    EXPECT_NEAR(angles[0], kPi / 4, kNear);
    EXPECT_NEAR(angles[1], kPi / 2, kNear);
    EXPECT_NEAR(angles[2], kPi / 4, kNear);

    // The right angle at (1, 1) makes the side from (0, 0) to (2, 0) a diameter, which gives the
    // centre (1, 0) and the radius 1.
    const Circle circle({2, 0}, {1, 1}, {0, 0});
    EXPECT_NEAR(circle.center.x, 1.0f, kNear);
    EXPECT_NEAR(circle.center.y, 0.0f, kNear);
    EXPECT_NEAR(circle.radius, 1.0f, kNear);
    // Compared exactly: a tiny negative angle here would be counted on to almost 2π and put the
    // point at the wrong end of the range.
    EXPECT_EQ(circle.GetAngle({2, 0}), 0.0f);
    EXPECT_NEAR(circle.GetAngle({0, 0}), kPi, kNear);
    // Below the centre: counted on to 2π rather than negative.
    EXPECT_NEAR(circle.GetAngle({1, -1}), 3 * kPi / 2, kNear);
    // Angles are radians from the x axis, counter-clockwise: (1 + cos π/2, 0 + sin π/2) is (1, 1).
    const Vec2 top = circle.GetPoint(kPi / 2);
    EXPECT_NEAR(top.x, 1.0f, kNear);
    EXPECT_NEAR(top.y, 1.0f, kNear);

    // Three points on a line, or only two distinct ones, fix no circle. The constructor still
    // returns, and isFinite() is how a caller finds out.
    EXPECT_FALSE(Circle({0, 0}, {1, 0}, {2, 0}).isFinite()) << "on one line";
    EXPECT_FALSE(Circle({0, 0}, {0, 0}, {1, 1}).isFinite()) << "two equal points";
    EXPECT_TRUE(Circle(Vec2{0, 0}, 2.0f).isFinite());
}

class TracingArc : public TracingFixture {
protected:
    // An arc stroke on `on` that traces its own arc, walked by `walker`.
    ScriptTester& arc(GameObject& on, const std::vector<Vec2>& controls, int step,
                      GameObject& walker) {
        // The same renderer serves as arcRenderer and as the path on the stroke's own object, so
        // the arc that is drawn is also the one the follower walks.
        auto& line = on.addComponent<PolylineRenderer>();
        auto& stroke = on.addComponent<ScriptTester>();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // The stroke's name goes into the control points' names, which keeps them distinct
            // when a test builds several strokes in one scene.
            stroke.controlPointTransformList.emplace_back(
                object(on.name() + "-C" + std::to_string(i), {controls[i].x, controls[i].y, 0.0f}));
        }
        stroke.step = step;
        stroke.arcRenderer = line;
        stroke.MainObject = walker;
        // NextLine stays unset, so unless a test sets it this is a last stroke, which ends by
        // hiding its decorations.
        stroke.CurrentLine = on;
        stroke.strokeEnd = decorations<StrokeEnd>(on.name() + "-");
        return stroke;
    }
    // arc() does not set pathRenderer; the stroke fills it in itself, so the tests call this after
    // a frame has run.
    static const PolylineRenderer& pathOf(const ScriptTester& stroke) {
        return *stroke.pathRenderer;
    }
};

// Whatever the order of the control points, the middle is the one with the
// largest angle; the next one round the list is the start.
TEST_F(TracingArc, RunsFromTheStartThroughTheMiddleToTheEnd) {
    struct Case {
        std::vector<Vec2> controls;
        Vec2 start;
        Vec2 end;
    };
    // In the third case the middle (1, 1) is at index 2, so the next one wraps round to index 0
    // and the arc starts at (2, 0). The fourth case swaps the outer points of the first, and with
    // them start and end.
    const Case cases[] = {
        {{{0, 0}, {1, 1}, {2, 0}}, {2, 0}, {0, 0}},
        {{{1, 1}, {2, 0}, {0, 0}}, {2, 0}, {0, 0}},
        {{{2, 0}, {0, 0}, {1, 1}}, {2, 0}, {0, 0}},
        {{{2, 0}, {1, 1}, {0, 0}}, {0, 0}, {2, 0}},
        {{{0, 0}, {1, 1}, {2, 0}, {5, 5}}, {2, 0}, {0, 0}},  // a fourth changes nothing
    };
    GameObject& walker = follower();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        GameObject& on = object("Arc" + std::to_string(n++));
        ScriptTester& stroke = arc(on, c.controls, 5, walker);
        frame();
        const PolylineRenderer& path = pathOf(stroke);
        // Stops the test on a wrong count, as the checks below index up to point 4.
        ASSERT_EQ(path.pointCount(), 5);
        expectNear(path.point(0), c.start, "start");
        // Five points cut the half circle into four steps of π/4, so point 2 lies at π/2, right on
        // the middle control point.
        expectNear(path.point(2), {1, 1}, "through the middle");
        expectNear(path.point(4), c.end, "end");
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(path.point(i).z, 0.0f);
            EXPECT_NEAR(distance(Vec2{path.point(i).x, path.point(i).y}, Vec2{1, 0}), 1.0f, kNear);
        }
        // Exact, because the follower is put on the point itself and not on a value worked out
        // again.
        EXPECT_EQ(walker.position(), path.point(0));
        // All cases share one follower, so this stroke must be off before the next one places it.
        on.setActive(false);
    }
    EXPECT_EQ(warnings(), 0);
}

// An angle of the triangle is half the arc across from it. P0 looks at the arc from 0.3 to 6.0, so
// its angle is 5.7 / 2 = 2.85, by far the largest. P0 is therefore the middle, P1 the start and P2
// the end, yet the walk runs from 6.0 down to 0.3 and does not cross 2π to pass P0 at 0.1.
TEST_F(TracingArc, MiddleOffTheArcSendsItTheOtherWayRound) {
    auto onCircle = [](float angle) { return Vec2{std::cos(angle), std::sin(angle)}; };
    const Vec2 p0 = onCircle(0.1f);
    const Vec2 p1 = onCircle(6.0f);
    const Vec2 p2 = onCircle(0.3f);
    const auto angles = Triangle::GetAngles(p0, p1, p2);
    EXPECT_NEAR(angles[0], 2.85f, 0.01f);
    EXPECT_GT(angles[0], angles[1]);
    EXPECT_GT(angles[0], angles[2]);

    GameObject& walker = follower();
    // 101 points make 100 equal steps of 0.057 and put point 50 exactly halfway.
    ScriptTester& stroke = arc(object("Arc"), {p0, p1, p2}, 101, walker);
    frame();
    const PolylineRenderer& path = pathOf(stroke);
    expectNear(path.point(0), p1, "start at 6.0");
    expectNear(path.point(100), p2, "end at 0.3");
    // Clockwise, down through π, never near P0.
    const Circle circle(p1, p0, p2);
    // Larger than 2π, so the first point passes the falling-angle check whatever its angle.
    float previous = 7.0f;
    for (int i = 0; i < 101; ++i) {
        const Vec2 q{path.point(i).x, path.point(i).y};
        const float angle = circle.GetAngle(q);
        EXPECT_LT(angle, previous + kNear) << "point " << i;
        previous = angle;
        // The nearest the arc comes to P0 is its end at 0.3, a chord of 2 sin(0.1), about 0.1997.
        EXPECT_GT(distance(q, p0), 0.19f) << "point " << i;
    }
    // Halfway between 6.0 and 0.3 is 3.15; the short way round would have its middle near 0.
    EXPECT_NEAR(circle.GetAngle({path.point(50).x, path.point(50).y}), 3.15f, 1e-3f);
}

TEST_F(TracingArc, CircleRendererGetsTheClosedCircle) {
    GameObject& on = object("Arc");
    ScriptTester& stroke = arc(on, {{0, 0}, {1, 1}, {2, 0}}, 6, follower());
    auto& ring = object("Ring").addComponent<PolylineRenderer>();
    stroke.circleRenderer = ring;
    frame();
    // The ring gets twice the step count, here 2 * 6 = 12 points. They are 2π / 11 apart, so the
    // last falls on the first and closes the circle.
    ASSERT_EQ(ring.pointCount(), 12);
    expectNear(ring.point(0), {2, 0}, "angle 0");
    expectNear(ring.point(11), {2, 0}, "angle 2π");
    expectNear(ring.point(1), {1 + std::cos(kTwoPi / 11), std::sin(kTwoPi / 11)}, "one step on");
}

// No circle means no path: the follower stays where it stood (its position
// used to become a number that is not one, so the stroke could never end).
TEST_F(TracingArc, ControlPointsThatGiveNoCircleWarnNamingTheStrokeAndLeaveTheFollower) {
    const std::vector<Vec2> cases[] = {{{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {0, 0}, {1, 1}}};
    int n = 0;
    for (const auto& controls : cases) {
        // The counts below are per case, so messages of the case before must go.
        log_.clear();
        const std::string name = "Arc" + std::to_string(n++);
        GameObject& on = object(name);
        // (7, 7) lies on neither set of control points, so any placement by the stroke would show.
        GameObject& walker = follower({7, 7, 0});
        ScriptTester& stroke = arc(on, controls, 5, walker);
        press();
        moveFrames(3);
        // One warning in all, although the stroke goes on through several moving frames.
        EXPECT_EQ(warnings("object " + name + ": the control points lie on one line"), 1)
            << logText();
        EXPECT_EQ(walker.position(), Vec3(7, 7, 0));
        // Holds for an empty path too; what matters is that no point with a NaN or infinite
        // coordinate is left in it.
        for (const Vec3& p : pathOf(stroke).points) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
        }
        EXPECT_EQ(errors(), 0) << logText();
        on.setActive(false);
        // The next case makes another object named "Follower", so this one is destroyed and a
        // frame run before the loop goes round.
        scene().find("Follower")->destroy();
        frame();
    }
}

// A step of 1 divided by zero silently; 0 and 1 now give the same one error.
TEST_F(TracingArc, AStepBelowTwoIsOneErrorAndMovesNothing) {
    for (const int step : {0, 1, -3}) {
        SCOPED_TRACE(step);
        log_.clear();
        // The 10 keeps the names distinct and free of a minus sign: Arc10, Arc11 and Arc7.
        GameObject& on = object("Arc" + std::to_string(step + 10));
        GameObject& walker = follower({7, 7, 0});
        arc(on, {{0, 0}, {1, 1}, {2, 0}}, step, walker);
        press();
        moveFrames(3);
        EXPECT_EQ(errors("step " + std::to_string(step) +
                         " gives no arc; an arc needs at least 2 points"),
                  1)
            << logText();
        // Counts errors of any text, so the message above is the only one.
        EXPECT_EQ(errors(), 1) << logText();
        EXPECT_EQ(walker.position(), Vec3(7, 7, 0));
        on.setActive(false);
        scene().find("Follower")->destroy();
        frame();
    }
}

TEST_F(TracingArc, FewerThanThreeControlPointsLogAndBuildNothing) {
    GameObject& walker = follower({7, 7, 0});
    ScriptTester& stroke = arc(object("Arc"), {{0, 0}, {1, 1}}, 5, walker);
    press();
    moveFrames(3);
    EXPECT_EQ(errors("an arc needs three"), 1) << logText();
    // The stroke has found its renderer even though it built nothing, so pathOf() can be used
    // here.
    EXPECT_EQ(pathOf(stroke).pointCount(), 0);
    EXPECT_EQ(walker.position(), Vec3(7, 7, 0));
}

// The follower walks the own path's points at z = 0, and the end test
// ignores the last point's own z.
TEST_F(TracingArc, FollowerStepsOntoZeroDepthAndStillReachesTheEnd) {
    GameObject& walker = follower();
    GameObject& on = object("Arc");
    ScriptTester& stroke = arc(on, {{0, 0}, {1, 1}, {2, 0}}, 3, walker);
    stroke.arcRenderer = nullptr;  // the path keeps the points the scene gave it
    // The depth of 3 differs from the walking depth of 0, which shows which of the two each step
    // uses.
    on.requireComponent<PolylineRenderer>("path").points = {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}};
    press();
    EXPECT_EQ(walker.position(), Vec3(0, 0, 3)) << "placed with all three coordinates";
    moveFrames(1);
    EXPECT_EQ(walker.position(), Vec3(1, 0, 0));
    // Point 1 of 0 to 2 is one short of the end.
    EXPECT_FALSE(animator(walker).getBool("isEnd"));
    moveFrames(1);
    // The last point is (2, 0, 3) and the follower stands at (2, 0, 0); x and y alone decide that
    // it has arrived.
    EXPECT_EQ(walker.position(), Vec3(2, 0, 0));
    EXPECT_TRUE(animator(walker).getBool("isEnd"));
    EXPECT_TRUE(decorationsHidden(*stroke.strokeEnd));
    // Points already walked are moved onto the follower, so point 0 takes over its zero depth as
    // well.
    EXPECT_EQ(pathOf(stroke).point(0), Vec3(2, 0, 0));
}

TEST_F(TracingArc, WinkRestartsOnEveryFrameAtTheEndOnWhichItIsSilent) {
    GameObject& walker = follower();
    ScriptTester& stroke = arc(object("Arc"), {{0, 0}, {1, 1}, {2, 0}}, 3, walker);
    // The hand-over switches off CurrentLine. Were that the stroke's own object, the stroke would
    // stop running and could not start the sound again.
    stroke.CurrentLine = object("Holder");  // the stroke itself stays on
    stroke.NextLine = object("Next");
    stroke.WinkSound = sound(object("Wink"), 0.25f);
    press();
    // Three points need two moving frames to get from index 0 to the last.
    moveFrames(2);
    ASSERT_TRUE(stroke.WinkSound->isPlaying());
    for (int i = 0; i < 3; ++i) {
        stroke.WinkSound->stop();
        frame();
        EXPECT_TRUE(stroke.WinkSound->isPlaying());
        // A sound started a frame earlier would already stand at 1/60 s.
        EXPECT_EQ(stroke.WinkSound->time(), 0.0f) << "started again on this frame";
    }
    // 40 frames are more than two lengths of the 15-frame wink, so a sound started just once would
    // be silent by now.
    frames(40);  // it ran out meanwhile and started over
    EXPECT_TRUE(stroke.WinkSound->isPlaying());
}

}  // namespace
}  // namespace ft::tracing::test
