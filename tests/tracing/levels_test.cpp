// The tracing levels: which touches walk the follower at each level, the
// game's own choice of level per category, and what the guide shows of the
// finger and the way to go.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/hint.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "records/load_data.h"
#include "records/settings_keys.h"
#include "tests/tracing/tracing_fixture.h"
#include "tracing/corridor.h"
#include "tracing/linear.h"
#include "tracing/tracing_guide.h"
#include "tracing/tracing_help.h"

namespace ft::tracing::test {
namespace {

class TracingLevels : public TracingFixture {
protected:
    TracingLevels() { TracingHelp::forgetRun(); }
    ~TracingLevels() override { TracingHelp::forgetRun(); }

    // A straight stroke from (-5, 0) to (5, 0), one point every 0.1 units,
    // with a help of its own and a guide that draws everything.
    Linear& stroke() {
        GameObject& on = object("Line");
        on.addComponent<PolylineRenderer>();
        Linear& line = on.addComponent<Linear>();
        line.Posiotions = {object("From", {-5.0f, 0.0f, 0.0f}), object("To", {5.0f, 0.0f, 0.0f})};
        line.numPoints = 100.0f;
        line.MainObject = follower();
        line.CurrentLine = on;
        line.strokeEnd = decorations<StrokeEnd>();
        GameObject& helper = object("Help");
        help_ = &helper.addComponent<TracingHelp>();
        help_->category = "Straight";
        guide_ = &helper.addComponent<TracingGuide>();
        help_->guide = *guide_;
        for (auto [name, ref] : {std::pair{"Trail", &guide_->trail},
                                 {"Arrow", &guide_->arrow},
                                 {"Glow", &guide_->glow},
                                 {"Pointer", &guide_->pointer}}) {
            *ref = object(name).addComponent<PolylineRenderer>();
        }
        GameObject& hand = object("Hand");
        hand.addComponent<SpriteRenderer>();
        flow::Hint& hint = hand.addComponent<flow::Hint>();
        hint.strokes = {on.requireComponent<PolylineRenderer>("path")};
        hint.idleSeconds = 1000.0f;
        guide_->hint = hint;
        line.help = *help_;
        return line;
    }
    // The pixel of the world point (x, y).
    static Vec2 pixel(float x, float y) {
        const Vec3 p = Camera::requireMain().worldToScreen({x, y, 0.0f});
        return {p.x, p.y};
    }
    // `count` frames of a finger that keeps `off` world units above the
    // follower and `ahead` units ahead of it, wobbling by `wobble` up and down.
    void traceBeside(Linear& line, int count, float off, float ahead = 0.0f, float wobble = 0.0f) {
        for (int i = 0; i < count; ++i) {
            const Vec3 at = line.MainObject->position();
            const float y = off + (i % 2 == 0 ? wobble : -wobble);
            touch(0, down_ ? TouchPhase::Moved : TouchPhase::Began, pixel(at.x + ahead, y));
            down_ = true;
            frame();
        }
    }
    void up() {
        lift();
        down_ = false;
    }

    TracingHelp* help_ = nullptr;
    TracingGuide* guide_ = nullptr;
    bool down_ = false;
};

TEST_F(TracingLevels, CorridorMeasuresToThePathJustAheadOfTheFollower) {
    PolylineRenderer& path = object("Path").addComponent<PolylineRenderer>();
    path.setPointCount(101);
    for (int i = 0; i <= 100; ++i) {
        path.setPoint(i, {0.1f * static_cast<float>(i), 0.0f, 0.0f});
    }
    struct Case {
        int from;
        Vec2 at;
        float distance;
    };
    const Case cases[] = {
        {20, {2.5f, 0.0f}, 0.0f},    // on the line ahead
        {20, {2.5f, -0.5f}, 0.5f},   // below it, between two points
        {20, {1.0f, 0.0f}, 1.0f},    // behind the follower
        {20, {8.0f, 0.0f}, 5.0f},    // far along the line: only ten points count
        {95, {10.0f, 1.0f}, 1.0f},   // near the end the stretch is shorter
        {100, {10.0f, 2.0f}, 2.0f},  // on the last point
        {-4, {0.0f, 0.0f}, 0.0f},    // an index outside the path is clamped
        {400, {10.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(distanceAhead(path, c.from, c.at), c.distance, 1e-5f)
            << "from " << c.from << " at " << c.at.x << ", " << c.at.y;
    }
    // Ten points ahead, and no further.
    EXPECT_NEAR(distanceAhead(path, 20, {3.0f, 0.0f}), 0.0f, 1e-5f);
    EXPECT_GT(distanceAhead(path, 20, {3.2f, 0.0f}), 0.15f);
}

TEST_F(TracingLevels, OnlyTheLevelsAboveFreeAskTheFingerToFollowTheLine) {
    struct Case {
        int level;     // stored "TracingHelp"
        float off;     // world units above the line
        float ahead;   // and ahead of the follower
        float wobble;  // up and down about that
        bool walks;    // whether the follower gets on
    };
    const Case cases[] = {
        // Far from the line: only the free level walks.
        {1, 4.0f, 7.0f, 0.0f, true},
        {2, 4.0f, 7.0f, 0.0f, false},
        {3, 4.0f, 7.0f, 0.0f, false},
        // Along the line with a small wobble: every level.
        {2, 0.0f, 0.3f, 0.3f, true},
        {3, 0.0f, 0.3f, 0.3f, true},
        // Between the two corridors: near the line, not on it.
        {2, 0.9f, 0.0f, 0.0f, true},
        {3, 0.9f, 0.0f, 0.0f, false},
        // On the line, but far ahead of the follower.
        {3, 0.0f, 4.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.off) +
                     " above, " + std::to_string(c.ahead) + " ahead");
        settings::setInt(records::kTracingHelp, c.level);
        Linear& line = stroke();
        frame();
        ASSERT_EQ(help_->level(), static_cast<TracingLevel>(c.level));
        traceBeside(line, 41, c.off, c.ahead, c.wobble);
        EXPECT_EQ(line.currentPosition, c.walks ? 40 : 0);
        line.gameObject().destroy();
        help_->gameObject().destroy();
        up();
    }
}

TEST_F(TracingLevels, AFingerPutBackNearTheFollowerGoesOnFromThere) {
    settings::setInt(records::kTracingHelp, 3);
    Linear& line = stroke();
    frame();
    traceBeside(line, 11, 0.0f);
    ASSERT_EQ(line.currentPosition, 10);
    traceBeside(line, 20, 3.0f);  // strays
    EXPECT_EQ(line.currentPosition, 10);
    traceBeside(line, 10, 0.0f);  // and comes back
    EXPECT_EQ(line.currentPosition, 20);
}

// The game's choice, run after run. Each letter is a run of Straight: 'c'
// completed, 'l' left before its end; the level the next run plays at, and
// the choice kept under each key.
TEST_F(TracingLevels, AutomaticGoesUpAfterTwoCompletedRunsAndDownAfterTwoLeftInARow) {
    struct Case {
        std::string runs;
        int level;
    };
    const Case cases[] = {
        {"", 1},       {"c", 1},        {"cc", 2},    {"cccc", 3},     {"cccccc", 3},
        {"l", 1},      {"ll", 1},       {"ccl", 2},   {"ccll", 1},     {"cclcl", 2},
        {"ccccll", 2}, {"ccccllll", 1}, {"cclcc", 3}, {"cccclcll", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("runs \"" + c.runs + "\"");
        settings::deleteAll();
        TracingHelp::forgetRun();
        GameObject& reward = object("Reward");
        for (char run : c.runs) {
            GameObject& first = object("First");
            TracingHelp& start = first.addComponent<TracingHelp>();
            start.category = "Straight";
            start.firstStage = true;
            frame();
            if (run == 'c') {
                reward.setActive(false);
                GameObject& last = object("Last");
                TracingHelp& end = last.addComponent<TracingHelp>();
                end.category = "Straight";
                end.lastStage = true;
                end.reward = reward;
                frame();
                reward.setActive(true);
                frame();
                frame();
                last.destroy();
            }
            first.destroy();
            frame();
        }
        // The level a new run starts at.
        GameObject& next = object("Next");
        TracingHelp& start = next.addComponent<TracingHelp>();
        start.category = "Straight";
        start.firstStage = true;
        frame();
        EXPECT_EQ(start.level(), static_cast<TracingLevel>(c.level));
        EXPECT_EQ(TracingHelp::levelFor("Diagonals"), TracingLevel::Free)
            << "each category its own";
        next.destroy();
        reward.destroy();
        frame();
    }
}

TEST_F(TracingLevels, StoredChoiceFixesTheLevelAndAClearGivesTheChoiceBack) {
    struct Case {
        int stored;
        int categoryLevel;  // under the category's key
        int level;
    };
    const Case cases[] = {
        {1, 3, 1},  {2, 1, 2}, {3, 1, 3}, {0, 2, 2},  // the game's own choice
        {7, 3, 3},   // a value no control writes is the game's choice too
        {-1, 9, 3},  // and a damaged level is kept within 1 to 3
        {0, -5, 1},
    };
    for (const Case& c : cases) {
        settings::setInt(records::kTracingHelp, c.stored);
        settings::setInt(records::tracingLevelKey("Curves"), c.categoryLevel);
        EXPECT_EQ(TracingHelp::levelFor("Curves"), static_cast<TracingLevel>(c.level))
            << c.stored << ", " << c.categoryLevel;
    }
    // Clearing the records deletes every key: the game chooses again, from
    // the free level.
    settings::setInt(records::kTracingHelp, 3);
    settings::setInt(records::tracingLevelKey("Curves"), 3);
    settings::setInt(records::tracingDoneKey("Straight"), 1);
    object("Board").addComponent<records::LoadData>().ClearData();
    EXPECT_FALSE(settings::hasKey(records::kTracingHelp));
    EXPECT_FALSE(settings::hasKey(records::tracingLevelKey("Curves")));
    EXPECT_FALSE(settings::hasKey(records::tracingDoneKey("Straight")));
    EXPECT_EQ(TracingHelp::levelFor("Curves"), TracingLevel::Free);
}

TEST_F(TracingLevels, TheTrailFollowsTheFingerAndFadesAfterItLifts) {
    Linear& line = stroke();
    frame();
    const PolylineRenderer& trail = *guide_->trail;
    EXPECT_FALSE(trail.enabled());
    traceBeside(line, 30, 2.0f);
    ASSERT_TRUE(trail.enabled());
    // The finger goes down and first moves where the follower still stands.
    EXPECT_EQ(trail.pointCount(), 29);
    const Vec3 newest = trail.point(28);
    // The newest is where the finger was last, one step behind the follower.
    EXPECT_NEAR(newest.x, line.MainObject->position().x - 0.1f, 1e-3f);
    EXPECT_NEAR(newest.y, 2.0f, 1e-3f);
    // It keeps the last second and a half of positions.
    traceBeside(line, 200, 2.0f);
    EXPECT_EQ(trail.pointCount(), TracingGuide::kTrailPoints);
    const float alpha = trail.color.a;
    up();
    frames(30);
    EXPECT_TRUE(trail.enabled());
    EXPECT_LT(trail.color.a, alpha);
    frames(70);
    EXPECT_FALSE(trail.enabled()) << "gone about a second and a half after the lift";
    // A new finger starts a new trail.
    touch(0, TouchPhase::Began, pixel(0.0f, 1.0f));
    frame();
    touch(0, TouchPhase::Moved, pixel(0.5f, 1.0f));
    frame();
    touch(0, TouchPhase::Moved, pixel(1.0f, 1.0f));
    frame();
    EXPECT_EQ(trail.pointCount(), 3);
}

TEST_F(TracingLevels, TheStartArrowPointsTheWayAndFadesOnceTheFollowerWalks) {
    Linear& line = stroke();
    frame();
    frame();
    const PolylineRenderer& arrow = *guide_->arrow;
    ASSERT_TRUE(arrow.enabled());
    ASSERT_EQ(arrow.pointCount(), 5);
    // Beside the first points, pointing along the stroke (left to right).
    EXPECT_LT(arrow.point(0).x, arrow.point(1).x);
    EXPECT_NEAR(arrow.point(0).y, arrow.point(1).y, 1e-5f);
    EXPECT_GT(arrow.point(0).y, 0.0f);
    EXPECT_NEAR(arrow.point(0).x, line.MainObject->position().x, 0.2f);
    traceBeside(line, TracingGuide::kArrowSteps + 1, 0.0f);
    EXPECT_TRUE(arrow.enabled());
    traceBeside(line, 40, 0.0f);
    EXPECT_FALSE(arrow.enabled());
}

TEST_F(TracingLevels, AStrayingFingerGetsAGlowAndAPointerAndLaterTheHand) {
    struct Case {
        int level;
        bool feedback;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        settings::setInt(records::kTracingHelp, c.level);
        Linear& line = stroke();
        frame();
        const PolylineRenderer& glow = *guide_->glow;
        const PolylineRenderer& pointer = *guide_->pointer;
        const flow::Hint& hand = *guide_->hint;
        traceBeside(line, 10, 0.0f);
        const int walked = line.currentPosition;
        // A moment outside the corridor shows nothing yet.
        traceBeside(line, 10, 3.0f);
        EXPECT_FALSE(glow.enabled());
        traceBeside(line, 20, 3.0f);
        EXPECT_EQ(glow.enabled(), c.feedback);
        EXPECT_EQ(pointer.enabled(), c.feedback);
        if (c.feedback) {
            // The glow lies on the line ahead of the follower; the pointer
            // runs from the finger down towards it.
            EXPECT_EQ(glow.point(0).x, line.MainObject->position().x);
            EXPECT_NEAR(pointer.point(0).y, 3.0f, 1e-3f);
            EXPECT_LT(pointer.point(1).y, pointer.point(0).y);
            EXPECT_EQ(line.currentPosition, walked);
        }
        EXPECT_FALSE(hand.showing());
        traceBeside(line, 160, 3.0f);
        EXPECT_EQ(hand.showing(), c.feedback) << "after three seconds of straying";
        // Back on the line both go and the follower walks on.
        traceBeside(line, 5, 0.0f);
        EXPECT_FALSE(glow.enabled());
        EXPECT_FALSE(pointer.enabled());
        EXPECT_GT(line.currentPosition, walked);
        line.gameObject().destroy();
        help_->gameObject().destroy();
        hand.gameObject().destroy();
        up();
    }
}

}  // namespace
}  // namespace ft::tracing::test
