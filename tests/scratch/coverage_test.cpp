// The coverage check: the start-up reference, the error sum as the mask
// fills, the threshold, the timed check and the completion sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/kind.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "scratch/scrubbable_sprite.h"
#include "tests/scratch/scratch_fixture.h"

namespace ft::scratch::test {
namespace {

using Coverage = ScratchFixture;

// Counts how often an object carrying it is brought up.
class CreationCounter final : public Component {
public:
    // Shared by all instances and kept between tests in the process, so a test that reads it sets
    // it to 0 first.
    static inline int created = 0;
    void onCreate() override { ++created; }
};
FT_COMPONENT(CreationCounter, "ScratchTestCreationCounter") {}

constexpr Color kOpaque{0.0f, 1.0f, 0.0f, 1.0f};

// Red against blue: every uncovered texel adds the single-precision sqrt(2).
double uncoveredSum(long long texels) {
    // The root is taken in single precision and only then widened. A float's 24-bit significand
    // leaves 29 spare bits in a double, so at these sizes both this product and a sum built texel
    // by texel are exact, and the tests can compare them with EXPECT_EQ.
    return static_cast<double>(std::sqrt(2.0f)) * static_cast<double>(texels);
}

TEST_F(Coverage, TheReferenceIsTheBlankMasksSumAndOnlyWholeGroupsAreWritten) {
    struct Size {
        int w, h;
    };
    // One size made of whole 8 x 8 groups, one with a part group on both axes, and one narrower
    // than a group, where nothing is written and the reference is 0.
    for (const Size s : {Size{16, 8}, Size{13, 10}, Size{7, 20}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        auto& c = canvas<ScrubbableSprite>(s.w, s.h);
        c.acceptableErrorPercentage = 50;
        frame();
        // Integer division drops the part groups: 13 x 10 leaves 8 * 8 = 64 texels of 130, and 7 x
        // 20 leaves 0 * 16 = 0.
        const long long written = static_cast<long long>(s.w / 8 * 8) * (s.h / 8 * 8);
        const double reference = errorSum(c.errorColorArray());
        EXPECT_EQ(reference, uncoveredSum(written));
        EXPECT_EQ(c.acceptableError, reference * (50 / 100.0));
        // Texels outside the dispatched groups hold the target's zeros, every time.
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                const Color t = c.errorColorArray()[static_cast<std::size_t>(y) * s.w + x];
                const bool inGroups = x < s.w / 8 * 8 && y < s.h / 8 * 8;
                // Red against blue differs by 1 in the red and blue channels and by 0 in green;
                // the alpha is opaque.
                const Color expected = inGroups ? Color{1.0f, 0.0f, 1.0f, 1.0f} : Color{};
                ASSERT_EQ(t, expected) << x << ", " << y;
            }
        }
        // Only the side effect matters here: a second pass over an unrubbed mask must give the
        // same sum as the one at start-up.
        c.IsAllPainted();
        EXPECT_EQ(errorSum(c.errorColorArray()), reference);
        c.gameObject().destroy();
        frame();
    }
}

TEST_F(Coverage, TheErrorSumFallsAsTheMaskFills) {
    auto& c = canvas<ScrubbableSprite>(16, 16, 1, 16);
    frame();
    double last = errorSum(c.errorColorArray());
    for (int x = 0; x < 16; ++x) {
        c.Paint(x, 0, kOpaque, 0, 0, *c.textureBrush);
        c.IsAllPainted();
        const double now = errorSum(c.errorColorArray());
        // The brush covers one column of 16 texels, so after column x there are 15 - x columns
        // left: 240 texels after the first stroke, 0 after the last.
        EXPECT_EQ(now, uncoveredSum(16LL * (15 - x)));
        // The texels where they lie add up as a read-back through a texture does.
        EXPECT_EQ(now, errorSum(c.GetPixelsFromRenderTarget()));
        EXPECT_LT(now, last);
        last = now;
    }
    EXPECT_EQ(last, 0.0);
}

struct ThresholdCase {
    const char* name;
    int percent;
    int rubbedColumns;  // of 16
    bool done;
    // Blue against the red dash unless a case gives its own fill; the last case gives red, which
    // makes the two pictures equal.
    Color fill{0.0f, 0.0f, 1.0f, 1.0f};
};

// On 16 x 8 the reference is worth 128 texels. Eight rubbed columns leave 64, exactly the 50
// percent limit, which passes; seven leave 72, which does not.
TEST_F(Coverage, ThePictureIsDoneAtOrBelowItsShareOfTheReference) {
    const ThresholdCase cases[] = {
        {"100 percent, nothing rubbed", 100, 0, true},
        {"0 percent, nothing rubbed", 0, 0, false},
        {"0 percent, all but one column", 0, 15, false},
        {"0 percent, all rubbed", 0, 16, true},
        {"half rubbed at 50 percent: equal counts as done", 50, 8, true},
        {"one column short of 50 percent", 50, 7, false},
        // Dash and fill alike: the reference is 0 and so is every sum.
        {"zero reference", 0, 0, true, {1.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const ThresholdCase& k : cases) {
        SCOPED_TRACE(k.name);
        auto& c = canvas<ScrubbableSprite>(16, 8, 1, 8, {1.0f, 0.0f, 0.0f, 1.0f}, k.fill);
        // Set before the first frame, because start-up turns the percentage into the absolute
        // limit kept in acceptableError.
        c.acceptableErrorPercentage = k.percent;
        frame();
        for (int x = 0; x < k.rubbedColumns; ++x) {
            c.Paint(x, 0, kOpaque, 0, 0, *c.textureBrush);
        }
        EXPECT_EQ(c.IsAllPainted(), k.done);
        c.gameObject().destroy();
        frame();
    }
}

class TimedCheck : public ScratchFixture {
protected:
    // Nothing is rubbed on this stage, so the percentage alone decides the check: 100 passes at
    // once and 0 fails. The next scene's file is written here because the video's end loads it.
    ScrubbableSprite& stage(int percent) {
        auto& c = canvas<ScrubbableSprite>(16, 8);
        c.acceptableErrorPercentage = percent;
        reward(c);
        c.nextScene = "After";
        writeEmptyScene("After");
        frame();
        return c;
    }
    int paintDone() const { return infos("Paint done!"); }
};

TEST_F(TimedCheck, ChecksThreeSecondsAfterItStartsThenShowsTheReward) {
    auto& c = stage(100);
    c.callMethod("CheckPainted");
    // 2.9 and then 0.2 more seconds put the two looks on either side of the three-second wait.
    seconds(2.9);
    EXPECT_EQ(paintDone(), 0);
    EXPECT_FALSE(c.Finish);
    seconds(0.2);
    ASSERT_EQ(paintDone(), 1);
    EXPECT_TRUE(c.Finish);
    EXPECT_FALSE(c.gameObject().getComponent<SpriteMask>()->enabled());
    EXPECT_TRUE(c.ClockBG->activeSelf());
    EXPECT_TRUE(c.ClockFade->gameObject().activeSelf());
    EXPECT_TRUE(c.StarPlayer->activeSelf());
    EXPECT_TRUE(c.StarVideo->isPlaying());
    EXPECT_EQ(c.StarVideo->loopPointReached.listenerCount(), 1u);
    // The fade takes one step of 0.1 per second times a 60th of a second for each completion, not
    // for each frame: the frames run since the check passed have not lowered it further.
    EXPECT_FLOAT_EQ(c.fade.a, 1.0f - 0.1f * (1.0f / 60.0f));
    EXPECT_EQ(c.ClockFade->color, c.fade);
    // A check that starts once finished waits 13 seconds (the video is
    // stopped so that its end does not leave the stage first).
    c.StarVideo->stop();
    c.callMethod("CheckPainted");
    seconds(12.9);
    EXPECT_EQ(paintDone(), 1);
    seconds(0.2);
    EXPECT_EQ(paintDone(), 2);
    EXPECT_EQ(c.StarVideo->loopPointReached.listenerCount(), 2u);
}

TEST_F(TimedCheck, AFailedCheckChangesNothingAndDoesNotRepeat) {
    auto& c = stage(0);
    c.callMethod("CheckPainted");
    // Long enough to outlast both the 3-second and the 13-second wait, so a repeated check would
    // have shown up in the routine count or the log.
    seconds(20.0);
    EXPECT_EQ(paintDone(), 0);
    EXPECT_FALSE(c.Finish);
    EXPECT_TRUE(c.gameObject().getComponent<SpriteMask>()->enabled());
    EXPECT_FALSE(c.ClockBG->activeSelf());
    EXPECT_EQ(c.routineCount(), 0u);
}

TEST_F(TimedCheck, TheVideosEndLoadsTheNextScene) {
    auto& c = stage(100);
    c.ifIsAllPanited();
    seconds(c.StarVideo->clip->length() + 0.5);
    EXPECT_EQ(scenes::activeName(), "After");
}

TEST_F(TimedCheck, ACompletionRunTwiceLoadsTheNextSceneOnce) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before anything loads it. Each load of this scene brings up one counter.
    std::ofstream(dir_ / "scenes" / "Counted.json", std::ios::binary) << R"({"objects": [
        {"name": "Counter", "components": [{"kind": "ScratchTestCreationCounter"}]}]})";
    auto& c = stage(100);
    c.nextScene = "Counted";
    CreationCounter::created = 0;
    c.ifIsAllPanited();
    c.ifIsAllPanited();
    // Each run adds its own listener to the video's end, so both fire; the scene's name alone
    // could not tell one load from two, which is why the counter is checked below.
    EXPECT_EQ(c.StarVideo->loopPointReached.listenerCount(), 2u);
    EXPECT_FLOAT_EQ(c.fade.a, 1.0f - 2.0f * 0.1f * (1.0f / 60.0f));
    seconds(c.StarVideo->clip->length() + 0.5);
    EXPECT_EQ(scenes::activeName(), "Counted");
    EXPECT_EQ(CreationCounter::created, 1);
}

}  // namespace
}  // namespace ft::scratch::test
