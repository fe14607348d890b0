// Colouring completion: the stage's check, the picture screen's drawn flags
// and closing video, and the five-picture record.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "colouring/check_color.h"
#include "colouring/check_draw.h"
#include "colouring/check_is_paint.h"
#include "colouring/save_drawing.h"
#include "platform/video.h"
#include "scratch/check_score_change_scene.h"
#include "tests/colouring/colouring_fixture.h"
#include "tests/media/media_fixture.h"

namespace ft::colouring::test {
namespace {

// Common stage for the completion tests. The empty scenes "Next" and "Mainmenu" are the targets of
// the scene loads, so a test can tell by the active scene's name whether the end of a video led
// on.
class Completion : public ColouringFixture {
protected:
    Completion() {
        writeEmptyScene("Next");
        writeEmptyScene("Mainmenu");
        auto& files = media_test::MediaFiles::get();
        // Five pictures at ten a second. Tests that wait 40 frames therefore pass the clip's end
        // by ten frames, and those that look at a running video stay below 30.
        clip_ = VideoClip::loadFile(files.dir() / files.testsrc(10, 5));  // 0.5 s, 30 frames
    }

    // Every player made here refers to the one clip the fixture holds in clip_; a test that wants
    // a player without a clip clears the reference afterwards.
    VideoPlayer& player(const std::string& name) {
        auto& v = object(name).addComponent<VideoPlayer>();
        v.clip = Ref<VideoClip>(*clip_);
        return v;
    }
    // Only the alpha varies between tests, as it is what decides whether an area counts as
    // painted.
    SpriteRenderer& overlay(const std::string& name, float alpha) {
        auto& s = object(name).addComponent<SpriteRenderer>();
        s.color = {1.0f, 0.0f, 0.0f, alpha};
        return s;
    }
    // A colouring stage's check with every required reference set, and a
    // hidden reward video display.
    CheckColor& check(bool withBack) {
        // The sprites list is left empty, which counts as a finished picture: a test that needs
        // the stage to stay open must add an overlay with alpha below 1 before the first frame.
        auto& c = object("Check").addComponent<CheckColor>();
        c.Color = object("Swatches");
        c.BoardColor = object("Board");
        c.VideoPlay = object("RewardScreen");
        c.VideoPlay->setActive(false);
        c.video = player("Reward");
        // The timer's stage name gives the settings key "AlarmClockSaveTime", which is what
        // recorded("AlarmClock") looks for.
        c.saveData = timer("AlarmClock");
        c.nextScene = "Next";
        if (withBack) {
            c.BackButton = object("Back");
            c.BackButton->setActive(false);
        }
        return c;
    }

    std::unique_ptr<VideoClip> clip_;
};

// One frame does the whole completion: record, swatches and board hidden, video shown and started.
// After the 40 frames only the scene's name is checked, because c went away with the old stage.
TEST_F(Completion, AnEmptyPictureCompletesOnTheFirstFrameAndLeavesAtTheVideosEnd) {
    CheckColor& c = check(false);
    frame();
    EXPECT_TRUE(recorded("AlarmClock"));
    EXPECT_TRUE(c.isCheck());
    EXPECT_TRUE(c.isPlay());
    EXPECT_FALSE(c.Color->activeSelf());
    EXPECT_FALSE(c.BoardColor->activeSelf());
    EXPECT_TRUE(c.VideoPlay->activeSelf());
    EXPECT_TRUE(c.video->isPlaying());
    frames(40);
    EXPECT_EQ(scenes::activeName(), "Next");
}

// An alpha of 0.99 is still unfinished, so the first five frames must leave the stage untouched
// even though the other overlay is at 1.
TEST_F(Completion, TheLastOverlayReachingOneRecordsOnce) {
    CheckColor& c = check(false);
    SpriteRenderer& last = overlay("Last", 0.99f);
    c.sprites = {overlay("Done", 1.0f), last};
    frames(5);
    EXPECT_FALSE(recorded("AlarmClock"));
    EXPECT_FALSE(c.video->isPlaying());
    EXPECT_TRUE(c.Color->activeSelf());

    last.color.a = 1.0f;
    frame();
    ASSERT_TRUE(recorded("AlarmClock"));
    const float first = settings::getFloat("AlarmClockSaveTime");
    // Ten frames move the clock on but stay inside the 30-frame clip, so the stage and c still
    // exist. The single listener below shows that the end handler was not added again on each
    // frame.
    frames(10);
    EXPECT_EQ(settings::getFloat("AlarmClockSaveTime"), first) << "recorded once";
    EXPECT_EQ(c.video->loopPointReached.listenerCount(), 1u);
}

// With a back button, completion shows the button and adds no listener for the video's end. The
// stage stays loaded past frame 30, so c may still be read after the wait.
TEST_F(Completion, WithABackButtonTheVideosEndLoadsNothing) {
    CheckColor& c = check(true);
    frame();
    EXPECT_TRUE(c.BackButton->activeSelf());
    frames(40);
    EXPECT_EQ(scenes::activeName(), "Stage");
    EXPECT_EQ(c.video->loopPointReached.listenerCount(), 0u);
}

// Here the video starts before the picture is finished. About 5/60 s have played when the overlay
// reaches 1, and five frames later the time must be near 10/60 s; a restart would put it back near
// 5/60 s. isPlay() stays false because the check did not start the video, yet its end still loads
// the next scene.
TEST_F(Completion, AVideoAlreadyPlayingIsNotRestarted) {
    CheckColor& c = check(false);
    SpriteRenderer& open = overlay("Open", 0.5f);
    c.sprites = {open};
    c.video->play();
    frames(5);
    const double before = c.video->time();
    open.color.a = 1.0f;
    frames(5);
    EXPECT_TRUE(c.isCheck());
    EXPECT_FALSE(c.isPlay());
    EXPECT_NEAR(c.video->time(), before + 5.0 / 60.0, 1e-3) << "not started again";
    frames(30);
    EXPECT_EQ(scenes::activeName(), "Next");
}

TEST_F(Completion, TheTimerStartsWithTheStageWhenAsked) {
    // These frames run before the check exists, so the expected start is 30/60 = 0.5 s and cannot
    // be confused with a timer left at zero.
    frames(30);
    CheckColor& c = check(false);
    c.sprites = {overlay("Open", 0.0f)};
    c.isTimeStamp = true;
    frame();
    EXPECT_NEAR(records::SaveData::startTimestamp(), 30.0f / 60.0f, 1e-4);
}

// The sprites list is empty, so only the missing video holds completion back. Ten frames with a
// single error line show that it is not reported on every frame.
TEST_F(Completion, AMissingRewardVideoIsOneErrorAndNoRecord) {
    CheckColor& c = check(false);
    c.video = nullptr;
    frames(10);
    EXPECT_EQ(errors("video is not set"), 1) << logText();
    EXPECT_FALSE(recorded("AlarmClock"));
    EXPECT_TRUE(c.Color->activeSelf());
}

// A reward video player with no clip (a scene may leave it empty) cannot
// play: the stage is recorded once, with one error line, and goes on as at
// the video's end, rather than completing again on every frame.
class RewardWithoutClip : public Completion, public ::testing::WithParamInterface<bool> {};

TEST_P(RewardWithoutClip, RecordsOnceAndStillFinishes) {
    const bool withBack = GetParam();
    CheckColor& c = check(withBack);
    c.video->clip = nullptr;
    frame();
    ASSERT_TRUE(recorded("AlarmClock"));
    const float first = settings::getFloat("AlarmClockSaveTime");
    // The stored time can be compared in both cases, since settings outlive the scene that wrote
    // them.
    frames(20);
    EXPECT_EQ(settings::getFloat("AlarmClockSaveTime"), first) << "recorded once";
    EXPECT_EQ(errors("no clip"), 1) << logText();
    EXPECT_EQ(errors(), 1) << logText();
    if (withBack) {
        // Without a back button the next scene has replaced this one, and
        // the component with it.
        EXPECT_TRUE(c.isCheck());
        EXPECT_TRUE(c.BackButton->activeSelf());
        EXPECT_EQ(scenes::activeName(), "Stage");
    } else {
        EXPECT_EQ(scenes::activeName(), "Next");
    }
}

INSTANTIATE_TEST_SUITE_P(BackButton, RewardWithoutClip, ::testing::Bool());

// The picture screen: one picture's buttons and the closing video.
class PictureScreen : public Completion {
protected:
    // Starts with the done button hidden and the other one showing, so a card that changes nothing
    // looks not done. The buttons are named after the key so that tests can find them in the
    // scene.
    CheckDraw& picture(const std::string& key) {
        auto& d = object(key).addComponent<CheckDraw>();
        d.Key = key;
        d.ButtonBFDraw = object(key + "NotDone");
        d.ButtonAFDraw = object(key + "Done");
        d.ButtonAFDraw->setActive(false);
        return d;
    }
};

TEST_F(PictureScreen, OnlyAStoredOneShowsTheDoneButton) {
    struct Case {
        const char* key;
        int stored;  // -1: absent
        bool done;
    };
    // Fan's 2 shows that the flag must be exactly 1; any other stored number counts as not done.
    const Case cases[] = {{"AlarmClock", 1, true}, {"Ball", -1, false}, {"Fan", 2, false}};
    // The flags are stored before the cards are made because each card reads its flag when it
    // starts.
    for (const Case& k : cases) {
        if (k.stored >= 0) {
            settings::setInt(k.key, k.stored);
        }
    }
    for (const Case& k : cases) {
        picture(k.key);
    }
    frame();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(scene().find(std::string(k.key) + "Done")->activeSelf(), k.done);
        EXPECT_EQ(scene().find(std::string(k.key) + "NotDone")->activeSelf(), !k.done);
    }
}

TEST_F(PictureScreen, SavingSetsTheFlagAndResettingDeletesAllThreeButChangesNoButton) {
    CheckDraw& ball = picture("Ball");
    frame();
    ball.SaveIsDraw();
    EXPECT_EQ(settings::getInt("Ball"), 1);
    settings::setInt("AlarmClock", 1);
    settings::setInt("Fan", 2);
    settings::setInt("Straight", 7);
    ball.CheckIsDraw();
    EXPECT_TRUE(ball.ButtonAFDraw->activeSelf());

    // This card's Key is none of the three deleted, so the reset works from a fixed set of
    // pictures and not from its own Key. "Straight" lies outside that set and keeps its 7.
    CheckDraw& other = object("Reset").addComponent<CheckDraw>();
    other.Key = "Whatever";
    other.ResetIsDraw();
    for (const char* key : {"AlarmClock", "Ball", "Fan"}) {
        EXPECT_FALSE(settings::hasKey(key)) << key;
    }
    EXPECT_EQ(settings::getInt("Straight"), 7);
    EXPECT_TRUE(ball.ButtonAFDraw->activeSelf()) << "until the screen starts again";
}

// The stored language is 1, the same number that marks a picture as done, so the hidden done
// button shows that the key is refused on reading too. The two error lines cover the start and the
// save together.
TEST_F(PictureScreen, AKeyThatIsNoPicturesFlagStoresNothing) {
    CheckDraw& odd = picture("Ball");
    odd.Key = "CurrentLanguage";
    settings::setInt("CurrentLanguage", 1);
    frame();
    odd.SaveIsDraw();
    EXPECT_EQ(settings::getInt("CurrentLanguage"), 1);
    EXPECT_FALSE(odd.ButtonAFDraw->activeSelf());
    EXPECT_EQ(errors("is not a picture's drawn flag"), 2) << logText();
}

// The flag is 1, so the done button would show if both buttons were set. A missing not-done button
// makes the card do nothing, without an error.
TEST_F(PictureScreen, WithNoNotDoneButtonNothingHappensAtStart) {
    settings::setInt("Fan", 1);
    CheckDraw& fan = picture("Fan");
    fan.ButtonBFDraw = nullptr;
    frame();
    EXPECT_FALSE(fan.ButtonAFDraw->activeSelf());
    EXPECT_EQ(errors(), 0) << logText();
}

// One done button showing out of two is not enough. Once the second shows, the video starts on the
// next frame, and the 10 + 30 frames after that pass its end. The test sets no scene name: the
// component itself goes to "Mainmenu".
TEST_F(PictureScreen, TheClosingVideoWaitsForEveryDoneButtonThenGoesToTheMenu) {
    auto& ending = object("Ending").addComponent<CheckIsPaint>();
    ending.videoDisplay = object("EndScreen");
    ending.videoDisplay->setActive(false);
    ending.video = player("Closing");
    GameObject& a = object("DoneA");
    GameObject& b = object("DoneB");
    b.setActive(false);
    ending.AFColor = {a, b};
    frames(5);
    EXPECT_FALSE(ending.videoDisplay->activeSelf());
    EXPECT_FALSE(ending.isPlay());

    b.setActive(true);
    frame();
    EXPECT_TRUE(ending.videoDisplay->activeSelf());
    EXPECT_TRUE(ending.video->isPlaying());
    frames(10);
    EXPECT_EQ(ending.video->loopPointReached.listenerCount(), 1u) << "started once";
    frames(30);
    EXPECT_EQ(scenes::activeName(), "Mainmenu");
}

// An empty list leaves nothing to wait for, as with a colouring stage that has no overlays.
TEST_F(PictureScreen, WithNoPicturesTheClosingVideoPlaysAtOnce) {
    auto& ending = object("Ending").addComponent<CheckIsPaint>();
    ending.videoDisplay = object("EndScreen");
    ending.video = player("Closing");
    frame();
    EXPECT_TRUE(ending.video->isPlaying());
    frames(40);
    EXPECT_EQ(scenes::activeName(), "Mainmenu");
}

using FivePictures = Completion;

TEST_F(FivePictures, RecordsOnceOnlyWhileTheCounterIsExactlyFive) {
    auto& save = object("Save").addComponent<SaveDrawing>();
    save.saveData = timer("Drawing");
    // Values on both sides of five: 6 and 50 show that the test is for equality, not for at least
    // five.
    for (int count : {0, 4, 6, 50}) {
        scratch::CheckScoreChangeScene::count() = count;
        frame();
    }
    EXPECT_FALSE(recorded("Drawing"));
    scratch::CheckScoreChangeScene::count() = 5;
    frame();
    ASSERT_TRUE(recorded("Drawing"));
    const float first = settings::getFloat("DrawingSaveTime");
    frames(5);
    // Leaving five and coming back must not record again: the first record clears setSave(), and
    // it stays cleared.
    scratch::CheckScoreChangeScene::count() = 0;
    frame();
    scratch::CheckScoreChangeScene::count() = 5;
    frame();
    EXPECT_EQ(settings::getFloat("DrawingSaveTime"), first);
    EXPECT_FALSE(save.setSave());
}

}  // namespace
}  // namespace ft::colouring::test
