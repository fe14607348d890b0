// The collider dots, the pictures they belong to, the five-picture stage's
// move to colouring, the line test and the shared counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "records/save_data.h"
#include "scratch/check_draw_by_collider.h"
#include "scratch/check_score_change_scene.h"
#include "scratch/draw_by_collider.h"
#include "tests/scratch/scratch_fixture.h"

namespace ft::scratch::test {
namespace {

// Adds dots with colliders to the scratch fixture, with helpers that turn world positions into
// pointer positions and look up objects and log lines by exact name or text.
class Dots : public ScratchFixture {
protected:
    // A dot of kind T at world (x, y), a circle of radius 0.25.
    template <class T>
    T& dot(const std::string& name, float x, float y) {
        GameObject& o = object(name, {x, y, 0.0f});
        o.addComponent<CircleCollider2D>().radius = 0.25f;
        return o.addComponent<T>();
    }
    // The screen point over world (x, y).
    static Vec2 screenAt(float x, float y) { return {kCentre.x + x * kPpu, kCentre.y + y * kPpu}; }
    bool exists(const std::string& name) { return scene().find(name) != nullptr; }
    // Index of the first info line equal to `text`, or -1.
    int lineIndex(const std::string& text) const {
        const auto lines = infoLines();
        const auto it = std::find(lines.begin(), lines.end(), text);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
};

TEST_F(Dots, ADotUnderTheHeldPointerIsRemovedAndCounted) {
    dot<DrawByCollider>("Dot1", 1.0f, 0.0f);
    dot<DrawByCollider>("Dot2", -1.0f, 0.0f);
    frame();
    // The pointer lies over the dot but is not pressed, so the dot must survive these frames.
    move(screenAt(1.0f, 0.0f));  // hovering does nothing
    frames(2);
    EXPECT_TRUE(exists("Dot1"));
    down(screenAt(1.0f, 0.0f));
    frame();
    EXPECT_FALSE(exists("Dot1"));
    EXPECT_TRUE(exists("Dot2"));
    EXPECT_EQ(CheckScoreChangeScene::count(), 1);
    EXPECT_EQ(infos("Remove :Dot1"), 1);
    // The pointer is still held where the dot was; further frames must not count the removed dot
    // again.
    frames(3);
    EXPECT_EQ(CheckScoreChangeScene::count(), 1);
}

TEST_F(Dots, TwoOverlappingDotsGoOnePerFrame) {
    dot<DrawByCollider>("A", 0.0f, 0.0f);
    dot<DrawByCollider>("B", 0.1f, 0.0f);
    frame();
    // The point is 0.05 from both centres, well inside the radius of 0.25, so both dots are hit.
    // The pointer then stays down: the second dot goes in the next frame without a new press.
    down(screenAt(0.05f, 0.0f));
    frame();
    EXPECT_EQ(CheckScoreChangeScene::count(), 1);
    // On two bools this means exactly one is left. Which of the two goes first is deliberately not
    // fixed.
    EXPECT_NE(exists("A"), exists("B"));
    frame();
    EXPECT_EQ(CheckScoreChangeScene::count(), 2);
    EXPECT_FALSE(exists("A") || exists("B"));
}

// One picture: the count it starts from, how many dots are reported to it, and whether it has
// finished and what its count is afterwards.
struct PictureCase {
    const char* name;
    int countSprite;
    int dots;
    bool finished;
    int countAfter;
};

TEST_F(Dots, APictureFinishesWhenItsCountReachesZero) {
    const PictureCase cases[] = {
        {"as many as its dots", 3, 3, true, 0},
        {"more than its dots: never", 4, 3, false, 1},
        {"fewer than its dots: early, then below zero", 2, 3, true, -1},
    };
    for (const PictureCase& k : cases) {
        SCOPED_TRACE(k.name);
        // The shared counter outlives each picture, so it has to be cleared for every case to see
        // what this one adds.
        CheckScoreChangeScene::count() = 0;
        GameObject& picture = object("Picture");
        auto& complete = picture.addComponent<CompleteDrawing>();
        complete.countSprite = k.countSprite;
        complete.showFinish = object("Finished");
        complete.showFinish->setActive(false);
        for (int i = 0; i < k.dots; ++i) {
            // Reports a removed dot directly, without a pointer or a collider. Each call takes one
            // off countSprite, and the picture finishes on the call that brings it to exactly 0:
            // from 2, the second call finishes it and the third goes on to -1 without finishing it
            // again.
            complete.CheckSprite();
        }
        EXPECT_EQ(complete.showFinish->activeSelf(), k.finished);
        EXPECT_EQ(CheckScoreChangeScene::count(), k.finished ? 1 : 0);
        EXPECT_EQ(complete.countSprite, k.countAfter);
        picture.destroy();
        complete.showFinish->destroy();
        frame();
    }
    // This line carries the shared counter and is written when a picture finishes, so it comes
    // from the first and third cases, each starting from 0. The bare "-1" is the third picture's
    // own count after its extra dot.
    EXPECT_EQ(infos("Count :1"), 2);
    EXPECT_EQ(infos("-1"), 1);
}

TEST_F(Dots, TheFifthPictureRecordsOnceResetsAndLoadsColouringAfterTheLastRemoval) {
    auto& timer = object("Timer").addComponent<records::SaveData>();
    // The stage name is the front part of the settings key, so the time is looked up below as
    // "DrawingSaveLastTime".
    timer.nameStage = "Drawing";
    GameObject& holder = object("Scene code");
    holder.addComponent<CheckScoreChangeScene>();
    std::vector<CompleteDrawing*> pictures;
    for (int p = 0; p < 5; ++p) {
        auto& complete = object("Picture" + std::to_string(p)).addComponent<CompleteDrawing>();
        complete.countSprite = 1;
        complete.showFinish = object("Finish" + std::to_string(p));
        // The dots stand one unit apart, from x = -2 to 2, with a radius of 0.25, so one press can
        // reach only one of them.
        auto& d = dot<CheckDrawByCollider2>("Dot" + std::to_string(p),
                                            -2.0f + static_cast<float>(p), 1.0f);
        d.completeDrawing = complete;
        d.saveData = timer;
        pictures.push_back(&complete);
    }
    // Start-up has to run before the first press: it clears the shared counter and takes the shape
    // code from the part of the scene's name after the dot, "16_9" from "Drawing.16_9".
    frame();
    EXPECT_EQ(CheckScoreChangeScene::codeName(), "16_9");
    for (int p = 0; p < 4; ++p) {
        down(screenAt(-2.0f + static_cast<float>(p), 1.0f));
        frame();
        up();
        frame();
    }
    // Four finished pictures only raise the counter; nothing is recorded until the fifth.
    EXPECT_EQ(CheckScoreChangeScene::count(), 4);
    EXPECT_EQ(settings::getString("DrawingSaveLastTime", ""), "");
    down(screenAt(2.0f, 1.0f));
    frame();
    EXPECT_EQ(CheckScoreChangeScene::count(), 0);
    EXPECT_NE(settings::getString("DrawingSaveLastTime", ""), "");
    // No colouring scene here: the load fails with one error, after the removal line.
    const int removed = lineIndex("Remove :Dot4");
    EXPECT_GE(removed, 0);
    EXPECT_EQ(count(log::Level::Error, "Coloring.16_9"), 1) << logText();
    // A failed load is not tried again in later frames, and the drawing scene stays active.
    frames(3);
    EXPECT_EQ(count(log::Level::Error, "Coloring.16_9"), 1);
    EXPECT_EQ(scenes::activeName(), "Drawing.16_9");
}

TEST_F(Dots, TheFifthPictureMovesOnToTheColouringSceneOfTheSameShape) {
    writeEmptyScene("Coloring.16_9");
    auto& timer = object("Timer").addComponent<records::SaveData>();
    timer.nameStage = "Drawing";
    object("Scene code").addComponent<CheckScoreChangeScene>();
    auto& complete = object("Picture").addComponent<CompleteDrawing>();
    complete.countSprite = 1;
    complete.showFinish = object("Finish");
    auto& d = dot<CheckDrawByCollider2>("Dot", 0.0f, 0.0f);
    d.completeDrawing = complete;
    d.saveData = timer;
    frame();
    // Stands in for four finished pictures, so the one dot here completes the fifth. It must come
    // after the frame above, since start-up sets the counter to 0.
    CheckScoreChangeScene::count() = 4;
    down(kCentre);
    // The colouring scene is read off the main thread: give it a moment.
    for (int i = 0; i < 500 && scenes::activeName() != "Coloring.16_9"; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(scenes::activeName(), "Coloring.16_9");
    EXPECT_EQ(CheckScoreChangeScene::count(), 0);
}

TEST_F(Dots, WithARewardTheColouringSceneLoadsOnlyOnceItsTimeIsUpAndNotAfterTheStageIsLeft) {
    writeEmptyScene("Coloring.16_9");
    writeEmptyScene("Mainmenu");
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "left during the reward" : "stayed");
        // The first round ends in the colouring scene, so the second builds a stage of its own.
        // Its name also ends in ".16_9" and gives the same shape code.
        Scene& stage = leave ? scenes::create("Drawing2.16_9") : scene();
        scenes::setActive(stage);
        // A newly created scene has no camera, and the press at the screen's centre needs one to
        // find the dot at the world's origin.
        if (leave) {
            GameObject& eye = stage.createObject("Camera");
            eye.setPosition({0.0f, 0.0f, -10.0f});
            eye.addComponent<Camera>();
        }
        // Objects are created through the stage itself, so that they belong to this round's scene
        // in both rounds.
        auto& timer = stage.createObject("Timer").addComponent<records::SaveData>();
        timer.nameStage = "Drawing";
        stage.createObject("Scene code").addComponent<CheckScoreChangeScene>();
        auto& complete = stage.createObject("Picture").addComponent<CompleteDrawing>();
        complete.countSprite = 1;
        complete.showFinish = stage.createObject("Finish");
        GameObject& reward = stage.createObject("Reward");
        reward.setActive(false);
        GameObject& d = stage.createObject("Dot");
        d.addComponent<CircleCollider2D>().radius = 0.25f;
        auto& last = d.addComponent<CheckDrawByCollider2>();
        last.completeDrawing = complete;
        last.saveData = timer;
        last.StarPlayer = reward;
        // Half a second is 30 frames at 60 a second. The frame with the press and the 25 that
        // follow stay inside it, so the check in between still finds the reward running.
        last.rewardSeconds = 0.5f;
        frame();
        CheckScoreChangeScene::count() = 4;
        down(kCentre);
        frame();
        up();
        EXPECT_TRUE(reward.activeSelf());
        EXPECT_NE(settings::getString("DrawingSaveLastTime", ""), "") << "recorded at once";
        // Cleared so that the second round can only pass on a time it has recorded itself.
        settings::deleteKey("DrawingSaveLastTime");
        if (leave) {
            scenes::load("Mainmenu");
        }
        frames(25);
        EXPECT_EQ(scenes::activeName(), leave ? "Mainmenu" : stage.name()) << "still rewarding";
        // When the stage was left, the name never matches and all 300 frames run, about five
        // seconds of game time. That is far past the reward's half second, so a late move to
        // colouring would be seen.
        for (int i = 0; i < 300 && scenes::activeName() != "Coloring.16_9"; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(scenes::activeName(), leave ? "Mainmenu" : "Coloring.16_9");
    }
    EXPECT_EQ(count(log::Level::Error, ""), 0) << logText();
}

TEST_F(Dots, EveryDrawingSceneStartsTheCounterAtZeroAndReadsItsShapeCode) {
    CheckScoreChangeScene::count() = 3;  // a stage left part-way
    // A code that differs from this scene's, so the check below shows that start-up replaced it
    // and did not merely find it right.
    CheckScoreChangeScene::codeName() = "4_3";
    object("Scene code").addComponent<CheckScoreChangeScene>();
    frame();
    EXPECT_EQ(CheckScoreChangeScene::count(), 0);
    EXPECT_EQ(CheckScoreChangeScene::codeName(), "16_9");
    EXPECT_EQ(infos("16_9"), 1);

    // A name without ".": the code stays, and is not logged.
    Scene& other = scenes::create("Plain");
    scenes::setActive(other);
    CheckScoreChangeScene::count() = 2;
    other.createObject("Scene code").addComponent<CheckScoreChangeScene>();
    frame();
    EXPECT_EQ(CheckScoreChangeScene::count(), 0);
    EXPECT_EQ(CheckScoreChangeScene::codeName(), "16_9");
    // Still the one line from the first scene, so the second start-up logged nothing.
    EXPECT_EQ(infos("16_9"), 1);
}

// The counter and the shape code are the running engine's: a second engine
// in the process (a test, a benchmark's next engine) starts from 0 and no
// code, and the first keeps its own.
TEST_F(Dots, TheCounterAndTheShapeCodeBelongToTheirEngine) {
    CheckScoreChangeScene::count() = 3;
    CheckScoreChangeScene::codeName() = "4_3";
    {
        engine::EngineConfig config = ft::test::onTestDay();
        config.contentDir = dir_;
        // While this engine exists the same static accessors reach its values. It ends with the
        // block, and the first engine's values are then looked at again.
        engine::Engine next(config);
        EXPECT_EQ(CheckScoreChangeScene::count(), 0);
        EXPECT_EQ(CheckScoreChangeScene::codeName(), "");
        // Values unlike the first engine's 3 and "4_3", so that any sharing between the two would
        // show after the block.
        CheckScoreChangeScene::count() = 1;
        CheckScoreChangeScene::codeName() = "16_10";
    }
    EXPECT_EQ(CheckScoreChangeScene::count(), 3);
    EXPECT_EQ(CheckScoreChangeScene::codeName(), "4_3");
}

class LineTest : public Dots {
protected:
    // The lines must exist before the first frame, because the component takes its list of objects
    // tagged "Line" when it starts. Without video no reward is attached, which leaves StarVideo
    // unset and selects the path that loads the next scene directly.
    CheckDrawByCollider& stage(int lines, bool video) {
        writeEmptyScene("After");
        for (int i = 0; i < lines; ++i) {
            object("Line" + std::to_string(i)).setTag("Line");
        }
        GameObject& clock = object("ClockMain");
        clock.addComponent<SpriteMask>();
        auto& check = object("Check").addComponent<CheckDrawByCollider>();
        check.ClockMain = clock;
        check.nextScene = "After";
        if (video) {
            reward(check);
        }
        return check;
    }
};

// Ten is the largest number of lines that still completes. A second run of the sequence leaves one
// listener on the video, unlike ScrubbableSprite, whose every completion adds another.
TEST_F(LineTest, TenLinesCompleteOnTheFirstFrameElevenNever) {
    auto& ten = stage(10, true);
    frame();
    EXPECT_TRUE(ten.Finish);
    EXPECT_FALSE(ten.ClockMain->getComponent<SpriteMask>()->enabled());
    EXPECT_TRUE(ten.StarVideo->isPlaying());
    EXPECT_EQ(ten.StarVideo->loopPointReached.listenerCount(), 1u);
    // Running the sequence again while the video plays adds nothing.
    ten.ifIsAllPanited();
    EXPECT_EQ(ten.StarVideo->loopPointReached.listenerCount(), 1u);
    seconds(ten.StarVideo->clip->length() + 0.5);
    EXPECT_EQ(scenes::activeName(), "After");
}

TEST_F(LineTest, ElevenLinesNeverComplete) {
    auto& eleven = stage(11, true);
    // Removing lines later changes nothing: the list is taken at start.
    frame();
    // This leaves ten lines, a number that would have completed the stage had it been there at the
    // start.
    scene().find("Line0")->destroy();
    frames(30);
    EXPECT_FALSE(eleven.Finish);
    EXPECT_FALSE(eleven.ClockBG->activeSelf());
}

TEST_F(LineTest, WithoutAStarVideoTheNextSceneLoadsAtOnce) {
    // The load is asked for in the first frame and takes the stage away at
    // its end, so the component is only looked at through a reference.
    Ref<CheckDrawByCollider> check(stage(3, false));
    frame();
    // The frame may already have taken the component away. If it is still there, Finish must be
    // false, since the path without a video does not set it.
    if (check) {
        EXPECT_FALSE(check->Finish);
    }
    frame();
    EXPECT_FALSE(check.alive());
    EXPECT_EQ(scenes::activeName(), "After");
}

}  // namespace
}  // namespace ft::scratch::test
