// Loading screens: the held load with and without a video, a video that ends
// before the scene is ready and one that ends after, a looping video, and
// the drawing-stage preload released by its scene.
#include <gtest/gtest.h>

#include "flow/loading_screens.h"
#include "tests/flow/flow_fixture.h"

namespace ft::flow::test {
namespace {

class LoadingScreens : public FlowFixture {
protected:
    void SetUp() override { writeScene("Next"); }

    LoadingScript& screen(VideoPlayer* video) {
        GameObject& o = dormant("Loading");
        auto& s = o.addComponent<LoadingScript>();
        s.loadscene = "Next";
        s.video = video;
        o.setActive(true);
        return s;
    }
    bool switched() { return active() == "Next" && loadedCount() == 1; }
    // The frame on which the scene switched, or -1 within `limit` frames.
    long long switchFrame(int limit = 300) {
        return frameUntil([&] { return switched(); }, limit) ? engine_.frame() : -1;
    }
};

TEST_F(LoadingScreens, WithoutAVideoTheSwitchComesOnTheFirstPassAtNineTenths) {
    LoadingScript& s = screen(nullptr);
    frame();  // frame 0: the screen is drawn; nothing is loading yet
    EXPECT_EQ(s.pendingLoad(), nullptr);
    frame();  // frame 1: the load starts and is built at the end of the frame
    ASSERT_NE(s.pendingLoad(), nullptr);
    EXPECT_FALSE(s.pendingLoad()->allowActivation());
    EXPECT_EQ(active(), "Menu");
    frame();  // frame 2: at 0.9 the switch is released; the scene joins at its end
    EXPECT_TRUE(switched());
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(LoadingScreens, AVideoThatEndsAfterTheLoadReleasesTheSwitchAtItsEnd) {
    // Half a second: it ends at frame 30, long after the scene is ready.
    VideoPlayer& video = player(clip(60, 30), true);
    LoadingScript& s = screen(&video);
    frames(25);
    ASSERT_NE(s.pendingLoad(), nullptr);
    EXPECT_EQ(s.pendingLoad()->progress(), 0.9f);
    EXPECT_EQ(active(), "Menu") << "held while the video plays";
    EXPECT_EQ(switchFrame(), 30);
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(LoadingScreens, AVideoThatEndedBeforeTheLoadStillLetsTheScreenGoOn) {
    // One frame long: it has ended and stopped before the load even starts,
    // so no later end comes; the screen must not wait for one for ever.
    VideoPlayer& video = player(clip(60, 1), true);
    screen(&video);
    frames(2);
    EXPECT_FALSE(video.isPlaying());
    EXPECT_EQ(active(), "Menu");
    EXPECT_EQ(switchFrame(), 2);
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(LoadingScreens, ALoopingVideoSwitchesAtTheFirstEndAfterTheLoad) {
    // Ends every 20 frames and plays on: the end at frame 20 releases it.
    VideoPlayer& video = player(clip(60, 20), true, true);
    screen(&video);
    EXPECT_EQ(switchFrame(), 20);
}

TEST_F(LoadingScreens, AVideoThatNeverEndsKeepsTheScreen) {
    VideoPlayer& video = player(clip(60, 20), false);  // never started
    screen(&video);
    EXPECT_EQ(switchFrame(60), -1);
    EXPECT_EQ(active(), "Menu");
}

TEST_F(LoadingScreens, AMissingSceneLogsOneErrorAndTheScreenStays) {
    LoadingScript& s = screen(nullptr);
    s.loadscene = "Nowhere";
    frames(10);
    EXPECT_EQ(errors("\"Nowhere\""), 1) << logText();
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(active(), "Menu");
    EXPECT_EQ(s.routineCount(), 0u);
}

class DrawingPreload : public LoadingScreens {
protected:
    LoadAsyncDrawingStage& preload(std::vector<std::string> unload = {}) {
        GameObject& o = dormant("Preload");
        auto& p = o.addComponent<LoadAsyncDrawingStage>();
        p.loadscene = "Next";
        p.UnloadScene = std::move(unload);
        o.setActive(true);
        return p;
    }
};

TEST_F(DrawingPreload, HeldUntilTheSceneAsksThenUnloadsAndSwitches) {
    scenes::create("Extra");
    LoadAsyncDrawingStage& p = preload({"Extra"});
    frames(20);
    ASSERT_NE(p.pendingLoad(), nullptr);
    EXPECT_EQ(p.pendingLoad()->progress(), 0.9f);
    EXPECT_EQ(active(), "Menu");
    EXPECT_EQ(loadedCount(), 2u);
    p.UnloadSceneActive();
    frame();
    EXPECT_TRUE(switched());
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(DrawingPreload, AnEmptyListOnlyReleasesTheSwitch) {
    LoadAsyncDrawingStage& p = preload();
    frames(3);
    p.UnloadSceneActive();
    frame();
    EXPECT_TRUE(switched());
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(DrawingPreload, AskedEarlyTheSwitchComesAsSoonAsTheSceneIsReady) {
    // Before the load starts (on the preload's second frame) and while it is
    // being built: either way the scene joins at the end of that second frame.
    for (int askAfter : {0, 1}) {
        SCOPED_TRACE(askAfter);
        if (active() != "Menu") {
            menu_ = &scenes::create("Menu");
        }
        LoadAsyncDrawingStage& p = preload();
        const long long first = engine_.frame() + 1;
        frames(askAfter);
        p.UnloadSceneActive();
        const long long at = switchFrame(5);
        EXPECT_EQ(at, first + 1);
    }
    EXPECT_EQ(errors(), 0) << logText();
}

}  // namespace
}  // namespace ft::flow::test
