// The take-turn slide: its path between two waypoints, one point per drag
// frame, and the end that logs the turn once and loads the next scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/ui.h"
#include "records/save_taketurn.h"
#include "tests/tracing/tracing_fixture.h"
#include "tracing/taketurn_slide.h"

namespace ft::tracing::test {
namespace {

// Supplies one slide with its log writer and target scene, configured before any frame runs so
// that a test can still change fields between slide() and frame(). The first frame() lays the
// path; each drag frame after that advances the slide by one point, so the tests count frames to
// know where it stands.
class TracingSlide : public TracingFixture {
protected:
    TracingSlide() {
        stage().setEnabled(false);  // only the slide takes presses
        // The end of the slide loads this scene by name, so its file has to exist before a test
        // gets there.
        writeEmptyScene("AfterTurn");
        GameObject& clock = object("Clock");
        log_writer_ = &clock.addComponent<records::SaveTaketurn>();
        log_writer_->Timetext = object("ClockLabel").addComponent<Text>();
    }

    // A slide on its own object at `at`, from (-4, 0, 0) to (4, 0, 0).
    TaketurnSlide& slide(Vec3 at = {0, 0, 0}, std::vector<Vec3> ends = {{-4, 0, 0}, {4, 0, 0}}) {
        GameObject& on = object("Slider", at);
        on.addComponent<PolylineRenderer>();
        on.addComponent<BoxCollider>();
        auto& s = on.addComponent<TaketurnSlide>();
        for (std::size_t i = 0; i < ends.size(); ++i) {
            s.Posiotions.emplace_back(object("End" + std::to_string(i), ends[i]));
        }
        s.MainObject = on;
        s.nextScene = "AfterTurn";
        s.saveTaketurn = *log_writer_;
        return s;
    }
    // A press that begins over the slide's object.
    void pressOn(const TaketurnSlide& s) {
        // The screen point follows the slide's own object and not MainObject, because the collider
        // sits there. press() runs a frame itself, so a caller's count of drag frames already
        // stands at one afterwards.
        const Vec3 screen = Camera::requireMain().worldToScreen(s.gameObject().position());
        press({screen.x, screen.y});
    }
    // slide() does not set pathRenderer; the tests read the path after their first frame().
    static const PolylineRenderer& pathOf(const TaketurnSlide& s) { return *s.pathRenderer; }

    records::SaveTaketurn* log_writer_ = nullptr;
};

TEST_F(TracingSlide, EndsOnThe49thDragFrameAndLogsTheTurnOnceBeforeTheSceneLoad) {
    TaketurnSlide& s = slide();
    frame();
    ASSERT_EQ(pathOf(s).pointCount(), 50);
    EXPECT_EQ(s.gameObject().position(), pathOf(s).point(0));
    const Vec3 last = pathOf(s).point(49);
    EXPECT_EQ(last, Vec3(4, 0, 0));

    pressOn(s);  // the press frame is the first drag frame
    // One press frame and 47 held frames make 48 drag frames, so the index goes from 0 to 48, one
    // short of the last point 49, and nothing is logged yet.
    frames(47);  // held still: the slide keeps going
    EXPECT_EQ(s.currentPosition, 48);
    EXPECT_FALSE(settings::hasKey("Taketurngames1"));
    EXPECT_EQ(scenes::activeName(), "Stage");

    frame();
    EXPECT_EQ(scenes::activeName(), "AfterTurn");
    EXPECT_EQ(settings::getString("Taketurngames1"), "3 games");
    EXPECT_EQ(settings::getString("TaketurnDate1"), "5/3/2021");
    // Logging moves slot 1 into slot 2. Slot 1 was unset, so one turn leaves an empty string
    // there; without a log the default "none" would come back, and a second log would have moved
    // "3 games" in.
    EXPECT_EQ(settings::getString("Taketurngames2", "none"), "") << "shifted once, from nothing";
    frames(3);
    EXPECT_EQ(settings::getString("Taketurngames2", "none"), "");
    EXPECT_EQ(errors(), 0);
}

TEST_F(TracingSlide, WithARewardTheTurnIsLoggedOnceAndTheNextSceneWaitsForIt) {
    TaketurnSlide& s = slide();
    // Three points mean two steps: the press frame reaches point 1 and the frame after it point 2,
    // the end.
    s.numPoints = 3.0f;
    GameObject& reward = object("Reward");
    reward.setActive(false);
    s.reward = reward;
    s.rewardSeconds = 1.0f;
    frame();
    pressOn(s);
    frames(2);  // the finger stays down past the end
    ASSERT_EQ(s.gameObject().position(), Vec3(4, 0, 0));
    EXPECT_TRUE(reward.activeSelf());
    EXPECT_EQ(settings::getString("Taketurngames1"), "3 games");
    // One frame has passed since the end, so this makes 51, or 0.85 s at 60 fps, still inside the
    // one-second reward. The ten frames further down make 61, just past it.
    frames(50);  // still dragging while the reward shows
    EXPECT_EQ(settings::getString("Taketurngames2", "none"), "") << "logged once";
    EXPECT_EQ(scenes::activeName(), "Stage");
    frames(10);
    EXPECT_EQ(scenes::activeName(), "AfterTurn") << "a second after the end";
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(TracingSlide, StartsWhereTheSceneSaysAndGathersTracedPointsAtMainObject) {
    TaketurnSlide& s = slide({0, 0, 0}, {{-4, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    GameObject& marker = object("Marker", {0, 0, 1.5f});
    s.MainObject = marker;
    s.currentPosition = 10;
    frame();
    // A copy, because the drag below rewrites the points already passed.
    const std::vector<Vec3> laid = pathOf(s).points;
    ASSERT_EQ(laid.size(), 50u) << "only the first two waypoints count";
    EXPECT_EQ(laid.back(), Vec3(4, 0, 1.5f)) << "with MainObject's z";
    EXPECT_EQ(marker.position(), laid[10]);

    pressOn(s);
    // The first drag frame goes on from the starting index, from 10 to 11.
    EXPECT_EQ(s.gameObject().position(), laid[11]);
    EXPECT_EQ(marker.position(), laid[10]) << "the drag moves the slide's own object";
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(pathOf(s).point(i), laid[10]) << "point " << i;
    }
    EXPECT_EQ(pathOf(s).point(11), laid[11]);
}

TEST_F(TracingSlide, WithoutTheLogWriterItReachesTheEndButStays) {
    TaketurnSlide& s = slide();
    s.saveTaketurn = nullptr;
    s.numPoints = 3.0f;
    frame();
    pressOn(s);
    frames(3);
    EXPECT_EQ(s.gameObject().position(), Vec3(4, 0, 0));
    // The finger stays down for two frames past the end, so the message may come more than once.
    EXPECT_GE(errors("saveTaketurn is not set"), 1) << logText();
    EXPECT_EQ(scenes::activeName(), "Stage");
    EXPECT_FALSE(settings::hasKey("Taketurngames1"));
}

TEST_F(TracingSlide, OneWaypointLogsAndNeverMoves) {
    TaketurnSlide& s = slide({1, 1, 0}, {{-4, 0, 0}});
    frame();
    pressOn(s);
    frames(3);
    EXPECT_EQ(errors("the slide needs two"), 1) << logText();
    // The object starts away from its only waypoint, so a jump to (-4, 0, 0) would show here.
    EXPECT_EQ(s.gameObject().position(), Vec3(1, 1, 0));
}

}  // namespace
}  // namespace ft::tracing::test
