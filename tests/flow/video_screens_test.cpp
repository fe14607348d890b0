// Video screens: the count video leads on once (also when it loops), a
// prepared video plays at most once and only when asked to, the tutorial
// restarts on every press, and the reward video plays when its scene starts.
#include <gtest/gtest.h>

#include "flow/video_screens.h"
#include "tests/flow/flow_fixture.h"

namespace ft::flow::test {
namespace {

class VideoScreens : public FlowFixture {};

TEST_F(VideoScreens, CountVideoLoadsItsNextSceneOnceAtTheEndOfItsFirstPass) {
    writeScene("Stage");
    for (bool looping : {false, true}) {
        SCOPED_TRACE(looping ? "looping" : "once");
        if (active() != "Menu") {
            menu_ = &scenes::create("Menu");
            scenes::setActive(*menu_);
        }
        VideoPlayer& video = player(clip(60, 12), true, looping);
        GameObject& o = dormant("Count");
        auto& count = o.addComponent<CountVideo>();
        count.video = video;
        count.NextScene = "Stage";
        o.setActive(true);
        const long long started = engine_.frame() + 1;
        frames(11);
        EXPECT_EQ(active(), "Menu");
        // Called again (a later pass, or the event raised twice) it loads nothing more.
        video.loopPointReached.raise();
        frame();
        EXPECT_EQ(engine_.frame(), started + 11);
        EXPECT_EQ(active(), "Stage");
        EXPECT_EQ(loadedCount(), 1u);
    }
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(VideoScreens, PreparedVideoPlaysOnceAndOnlyWhenAskedTo) {
    for (bool playWhenReady : {false, true}) {
        SCOPED_TRACE(playWhenReady);
        GameObject& o = dormant(playWhenReady ? "Ready" : "Held");
        auto& p = o.addComponent<VideoPlayer>();
        p.clip = clip(60, 6);
        auto& manager = o.addComponent<VideoManager>();
        manager.PlayWhenReady = playWhenReady;
        o.setActive(true);
        int ends = 0;
        p.loopPointReached.addListener(p, [&ends](const MethodArg&) { ++ends; });
        frames(2);
        EXPECT_EQ(manager.video.get(), &p);
        EXPECT_TRUE(p.isPrepared());
        EXPECT_EQ(manager.alreadyPlay(), playWhenReady);
        EXPECT_EQ(p.isPlaying(), playWhenReady);
        frames(30);
        // Once over, it is not started again.
        EXPECT_EQ(ends, playWhenReady ? 1 : 0);
        EXPECT_FALSE(p.isPlaying());
    }
}

TEST_F(VideoScreens, EveryTutorialPressStartsTheTutorialFromItsBeginning) {
    VideoPlayer& video = player(clip(60, 60), false);
    GameObject& o = dormant("Tutorial");
    auto& tutorial = o.addComponent<TutorialMenu>();
    tutorial.TutorialVideo = video;
    o.setActive(true);
    frame();
    EXPECT_FALSE(video.isPlaying());
    tutorial.PlayTutorialVideo();
    frames(30);
    EXPECT_NEAR(video.time(), 0.5, 0.02);
    tutorial.PlayTutorialVideo();  // pressed while it plays
    EXPECT_TRUE(video.isPlaying());
    EXPECT_NEAR(video.time(), 0.0, 1e-9);
    frames(6);
    EXPECT_NEAR(video.time(), 0.1, 0.02);
}

TEST_F(VideoScreens, RewardVideoPlaysWhenItsSceneStarts) {
    VideoPlayer& video = player(clip(60, 30), false);
    GameObject& o = dormant("Reward");
    o.addComponent<RewardVideoManager>().RewardVideo = video;
    o.setActive(true);
    EXPECT_FALSE(video.isPlaying());
    frame();
    EXPECT_TRUE(video.isPlaying());
}

}  // namespace
}  // namespace ft::flow::test
