// The two further canvas kinds: the point canvas that completes on the dot
// counter, and the matching canvas whose timed check loads the next scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/kind_registry.h"
#include "platform/kind.h"
#include "platform/scene.h"
#include "scratch/check_score_change_scene.h"
#include "scratch/scrubbable_sprite.h"
#include "tests/scratch/scratch_fixture.h"

namespace ft::scratch::test {
namespace {

using Variants = ScratchFixture;

TEST_F(Variants, EachKindNamesOnlyItsOwnFields) {
    const ComponentKind* plainKind = KindRegistry::instance().find("ScrubbableSprite");
    const ComponentKind* pointKind = KindRegistry::instance().find("ScrubbableSprite1");
    const ComponentKind* matchingKind =
        KindRegistry::instance().find("ScrubbableSpriteForMatching");
    ASSERT_TRUE(plainKind && pointKind && matchingKind);
    EXPECT_EQ(plainKind->field("point"), nullptr);
    EXPECT_NE(pointKind->field("point"), nullptr);
    // Of the two further kinds, only the point canvas carries the reward fields; the matching
    // canvas ends by loading its next scene, so these names must not resolve on it.
    for (const char* reward : {"Finish", "ClockBG", "StarVideo", "fade"}) {
        EXPECT_NE(pointKind->field(reward), nullptr) << reward;
        EXPECT_EQ(matchingKind->field(reward), nullptr) << reward;
    }
    EXPECT_NE(matchingKind->field("nextScene"), nullptr);
    EXPECT_EQ(matchingKind->method("ifIsAllPanited"), nullptr);
}

TEST_F(Variants, ThePointCanvasCompletesOnTheFirstHeldFrameAtItsPoint) {
    auto& c = canvas<ScrubbableSprite1>(16, 8);
    c.point = 3;
    reward(c);
    frame();
    CheckScoreChangeScene::count() = 3;  // the last dot went while the pointer was up
    // The counter already equals the point, yet three frames with no pointer down must leave both
    // the mask and the counter alone.
    frames(3);
    EXPECT_TRUE(c.gameObject().getComponent<SpriteMask>()->enabled());
    EXPECT_EQ(CheckScoreChangeScene::count(), 3);
    down(kCentre);
    frame();
    // Completing also sets the shared counter back to 0, so the same 3 cannot complete a canvas
    // twice.
    EXPECT_EQ(CheckScoreChangeScene::count(), 0);
    EXPECT_FALSE(c.gameObject().getComponent<SpriteMask>()->enabled());
    EXPECT_TRUE(c.StarVideo->isPlaying());
    // The stamp is made in that frame too.
    EXPECT_EQ(c.maskColorArray()[4 * 16 + 8], (MaskTexel{0, 255, 0, 255}));
    EXPECT_EQ(count(log::Level::Warning, "point"), 0);
}

TEST_F(Variants, APointCanvasAboveItsCounterNeverCompletesByCountingUp) {
    auto& c = canvas<ScrubbableSprite1>(16, 8);
    c.point = 2;
    reward(c);
    frame();
    CheckScoreChangeScene::count() = 3;
    down(kCentre);
    // The counter must equal the point, not merely reach it: 3 is already past 2, so five held
    // frames leave the mask on.
    frames(5);
    EXPECT_TRUE(c.gameObject().getComponent<SpriteMask>()->enabled());
}

TEST_F(Variants, APointOfZeroOrLessIsWarnedAboutOnceNamingTheCanvas) {
    for (int point : {0, -2}) {
        auto& c = canvas<ScrubbableSprite1>(16, 8);
        c.point = point;
        frame();
        frame();
        // Both rounds write to one log, but the text ends in the point's value, so each round
        // counts only its own line. The second frame would show a warning that repeats.
        EXPECT_EQ(count(log::Level::Warning,
                        "ScrubbableSprite1 on object Canvas: point is " + std::to_string(point)),
                  1);
        c.gameObject().destroy();
        frame();
    }
}

TEST_F(Variants, TheMatchingCanvasLogsItsThresholdAndLoadsAfterTwentySeconds) {
    writeEmptyScene("Matched");
    auto& c = canvas<ScrubbableSpriteForMatching>(16, 8);
    c.acceptableErrorPercentage = 0;
    c.nextScene = "Matched";
    frame();
    EXPECT_EQ(infos("acceptableError = 0"), 1);
    // A 16 x 8 brush held by its middle (8, 4) over the picture's middle covers all 128 texels,
    // which a threshold of 0 needs.
    c.Paint(8, 4, {0.0f, 1.0f, 0.0f, 1.0f}, 8, 4, *plain(16, 8, {}));
    c.callMethod("CheckPainted");
    // At 60 fps this is 1194 frames, and the 0.2 s below adds 12, so the two checks lie on either
    // side of frame 1200, the twenty-second mark.
    seconds(19.9);
    EXPECT_EQ(infos("Paint done!"), 0);
    seconds(0.2);
    EXPECT_EQ(infos("Paint done!"), 1);
    frame();
    EXPECT_EQ(scenes::activeName(), "Matched");
}

TEST_F(Variants, TheMatchingThresholdIsLoggedInTheShortestRoundTripForm) {
    auto& c = canvas<ScrubbableSpriteForMatching>(16, 8);
    c.acceptableErrorPercentage = 10;
    frame();
    // 128 texels of sqrt(2) in single precision, a tenth of it.
    const double expected = static_cast<double>(std::sqrt(2.0f)) * 128.0 * (10 / 100.0);
    // The comparison is exact, so the root must be taken in single precision and only then
    // widened: a double root would give about 18.1019336 instead of 18.1019333.
    EXPECT_EQ(c.acceptableError, expected);
    EXPECT_EQ(infos("acceptableError = 18.10193328857422"), 1) << logText();
}

}  // namespace
}  // namespace ft::scratch::test
