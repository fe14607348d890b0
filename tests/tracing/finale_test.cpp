// The stage finale: from the last stroke's end through the hook, the wink,
// the record, the win video and the next scene; what repeats and what not.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/video.h"
#include "records/save_data.h"
#include "tests/media/media_fixture.h"
#include "tests/tracing/tracing_fixture.h"
#include "tracing/linear.h"
#include "tracing/play_end_video.h"

namespace ft::tracing::test {
namespace {

// The follower's controller with the finale hook on its end state, which it
// leaves again when "isEnd" goes back to false.
constexpr const char* kFinaleController = R"({
  "parameters": {"isPlay": false, "isEnd": false},
  "initial": "idle",
  "states": [{"name": "idle"}, {"name": "end", "loop": false, "hooks": ["NextStage"]}],
  "transitions": [
    {"from": "idle", "to": "end", "when": {"isEnd": true}},
    {"from": "end", "to": "idle", "when": {"isEnd": false}}
  ]
})";

// Fixture for the finale tests. Both scenes the finale can load exist as files, so a change of
// scene shows in the active scene's name, and the clip is held here because the video player only
// gets a reference to it.
class TracingFinale : public TracingFixture {
protected:
    TracingFinale() {
        writeEmptyScene("NextStage1");
        writeEmptyScene("TakeTurn");
        write("anim/finale.anim.json", kFinaleController);
        auto& files = media_test::MediaFiles::get();
        video_ = VideoClip::loadFile(files.dir() / files.testsrc(10, 5));  // 0.5 s
    }

    // The finale of a stage named "Straight", `walker` being its follower.
    PlayEndVideo& finale(GameObject& walker) {
        // Each part starts in the state opposite to what the wink leaves: the hint and frame are
        // active, the reward is inactive and the background's alpha is 0.3. A wink that skipped
        // one of them would therefore show up in the checks.
        auto& f = object("Finale").addComponent<PlayEndVideo>();
        f.WinVideo = object("Screen").addComponent<VideoPlayer>();
        f.WinVideo->clip = Ref<VideoClip>(*video_);
        f.MainObject = walker;
        f.Background = object("Background").addComponent<Image>();
        f.Background->color = {0.2f, 0.4f, 0.6f, 0.3f};
        f.WinkSound = sound(object("FinaleWink"), 0.25f);  // 15 frames
        f.DeactiveObj = {object("Hint"), object("Frame")};
        GameObject& reward = object("Reward");
        reward.setActive(false);
        f.ActiveObj = {reward};
        auto& timer = object("Timer").addComponent<records::SaveData>();
        // This name is the prefix of the settings keys the tests read back, "StraightSaveTime" and
        // "StraightSaveBestDate".
        timer.nameStage = "Straight";
        f.saveData = timer;
        f.NextScene = "NextStage1";
        f.TaketurnScene = "TakeTurn";
        return f;
    }
    static bool drawn(GameObject& walker) {
        return walker.requireComponent<SpriteRenderer>("sprite").enabled();
    }
    static std::optional<float> recordedTime() {
        // No record and a record of 0 seconds must stay apart, so the key is looked up before the
        // value is read.
        if (!settings::hasKey("StraightSaveTime")) {
            return std::nullopt;
        }
        return settings::getFloat("StraightSaveTime");
    }

    std::unique_ptr<VideoClip> video_;
};

// Runs the whole chain from real input, with each wait split one frame before its end. At 60
// frames per second the wink of 0.25 s takes 14 + 1 frames and the video of 0.5 s takes 29 + 1, so
// an event that comes a frame early or late fails.
TEST_F(TracingFinale, LastStrokeEndLeadsThroughWinkRecordAndVideoToTheNextScene) {
    GameObject& walker = follower();
    animator(walker).controller = assets::load<AnimatorController>("anim/finale.anim.json");
    GameObject& line = object("Stroke");
    line.addComponent<PolylineRenderer>();
    Linear& stroke = line.addComponent<Linear>();
    stroke.Posiotions = {object("A", {-2, 0, 0}), object("B", {2, 0, 0})};
    // With so few points a single move after the press reaches the stroke's end.
    stroke.numPoints = 2.0f;
    stroke.MainObject = walker;
    stroke.CurrentLine = line;
    stroke.strokeEnd = decorations<StrokeEnd>();
    PlayEndVideo& f = finale(walker);
    f.Stage3 = true;  // and "Sharing" was never stored: take-turn mode is on

    press();
    EXPECT_FALSE(f.isPlayWink);
    moveFrames(1);  // onto the last point: decorations, "isEnd", hook, wink
    // Read in the frame of the landing and compared below without a tolerance: the record has to
    // be written in that same frame, not when the wink or the video ends.
    const float landed = time::gameTime();
    EXPECT_TRUE(decorationsHidden(*stroke.strokeEnd));
    EXPECT_TRUE(f.isPlayWink);
    EXPECT_FALSE(f.DeactiveObj[0]->activeSelf());
    EXPECT_FALSE(f.DeactiveObj[1]->activeSelf());
    EXPECT_TRUE(f.ActiveObj[0]->activeSelf()) << "the reward comes on with the wink";
    // Only alpha changes, from 0.3 to 1; the colour set in finale() stays.
    EXPECT_EQ(f.Background->color, (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_TRUE(f.WinkSound->isPlaying());
    EXPECT_EQ(recordedTime(), landed);
    EXPECT_EQ(settings::getString("StraightSaveBestDate"), "5/3/2021");
    EXPECT_FALSE(f.WinVideo->isPlaying());

    frames(14);
    EXPECT_TRUE(drawn(walker));
    EXPECT_FALSE(f.WinVideo->isPlaying());
    frame();  // one wink length after the hook
    EXPECT_FALSE(drawn(walker));
    EXPECT_FALSE(f.WinkSound->isPlaying());
    EXPECT_TRUE(f.WinVideo->isPlaying());

    frames(29);
    EXPECT_EQ(scenes::activeName(), "Stage");
    frame();  // the end of the 0.5 s video
    EXPECT_EQ(scenes::activeName(), "TakeTurn");
    EXPECT_EQ(errors(), 0) << logText();
}

// Counted from the first PlayWink, the second call comes at frame 5, the first EndVideo at frame
// 15 and the second at frame 20. The two calls overlap, which shows what the second one leaves
// alone.
TEST_F(TracingFinale, SecondPlayWinkOnlySchedulesEndVideoAgain) {
    GameObject& walker = follower();
    PlayEndVideo& f = finale(walker);
    frames(10);
    f.PlayWink();
    const std::optional<float> first = recordedTime();
    ASSERT_TRUE(first.has_value());
    // Undoes two effects of the first wink, so that a second full wink would be seen hiding the
    // object and setting alpha to 1 again.
    f.DeactiveObj[0]->setActive(true);
    f.Background->color.a = 0.5f;

    frames(5);
    f.PlayWink();  // five frames into the wink
    EXPECT_TRUE(f.DeactiveObj[0]->activeSelf());
    EXPECT_EQ(f.Background->color.a, 0.5f);
    EXPECT_NEAR(f.WinkSound->time(), 5.0f / 60.0f, 1e-4f) << "the wink was not started again";
    EXPECT_EQ(recordedTime(), first);

    frames(10);  // the first EndVideo
    EXPECT_TRUE(f.WinVideo->isPlaying());
    EXPECT_FALSE(f.WinkSound->isPlaying());
    // Each EndVideo adds a listener here, so the count tells how many have run.
    EXPECT_EQ(f.WinVideo->loopPointReached.listenerCount(), 1u);

    // The first EndVideo stopped this sound. Started again it lasts 15 frames, so after 5 it can
    // only be silent if the second EndVideo stopped it.
    f.WinkSound->play();
    frames(5);  // the second EndVideo, while the video plays
    EXPECT_EQ(f.WinVideo->loopPointReached.listenerCount(), 2u);
    EXPECT_TRUE(f.WinkSound->isPlaying()) << "not stopped while the video plays";
    EXPECT_NEAR(f.WinVideo->time(), 5.0 / 60.0, 1e-4) << "not started again";
    EXPECT_EQ(recordedTime(), first);
}

// isPlayWink is already true after the first entry, so the listener count is what proves the
// second.
TEST_F(TracingFinale, NextStageHookCallsPlayWinkOnEachEntry) {
    GameObject& walker = follower();
    animator(walker).controller = assets::load<AnimatorController>("anim/finale.anim.json");
    PlayEndVideo& f = finale(walker);
    f.saveData = nullptr;  // without a timer the finale writes no record
    f.DeactiveObj.clear();
    frame();
    for (int entry = 1; entry <= 2; ++entry) {
        animator(walker).setBool("isEnd", true);
        frame();
        EXPECT_TRUE(f.isPlayWink);
        animator(walker).setBool("isEnd", false);
        frame();
    }
    // The entries are two frames apart and the second is one frame old here, so 15 more frames
    // complete both winks while the video is still far from its end.
    frames(15);
    EXPECT_EQ(f.WinVideo->loopPointReached.listenerCount(), 2u) << "EndVideo once per entry";
    EXPECT_FALSE(recordedTime().has_value());
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(TracingFinale, NextStageWithoutAFinaleLogsAnError) {
    GameObject& walker = follower();
    animator(walker).controller = assets::load<AnimatorController>("anim/finale.anim.json");
    frame();
    animator(walker).setBool("isEnd", true);
    frame();
    EXPECT_EQ(errors("no PlayEndVideo"), 1) << logText();
}

// Calls LoadScene directly, without wink or video. With Stage3 set, a "Sharing" of 1 or none at
// all leads to the take-turn scene; 0, 2 or a stage without Stage3 leads to NextScene.
TEST_F(TracingFinale, TakeTurnSceneFollowsOnlyAStage3InTakeTurnMode) {
    struct Case {
        std::optional<int> sharing;  // none: never stored
        bool stage3;
        const char* loaded;
    };
    const Case cases[] = {
        {std::nullopt, true, "TakeTurn"},
        {1, true, "TakeTurn"},
        {0, true, "NextStage1"},
        {2, true, "NextStage1"},
        {std::nullopt, false, "NextStage1"},
        {1, false, "NextStage1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Without this the fifth case, which needs "Sharing" unset, would still see the 2 stored
        // by the fourth.
        settings::deleteAll();
        if (c.sharing) {
            settings::setInt("Sharing", *c.sharing);
        }
        Scene& stage = scenes::create("Stage" + std::to_string(n++));
        auto& f = stage.createObject("Finale").addComponent<PlayEndVideo>();
        f.NextScene = "NextStage1";
        f.TaketurnScene = "TakeTurn";
        f.Stage3 = c.stage3;
        f.LoadScene(nullptr);
        frame();
        EXPECT_EQ(scenes::activeName(), c.loaded);
    }
}

}  // namespace
}  // namespace ft::tracing::test
