// The reward at the end of each kind of stage and of the take-turn slide,
// played through the program with the shipped scripts: stars that pop in and
// a cheer that plays (and follows the effects switch), with the scene changes
// still in their order.
#include <fstream>
#include <sstream>
#include <string>

#include "records/settings_keys.h"
#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

// The tap at this spot is played without a --size argument, so it relies on the default screen
// staying 1280x720.
constexpr int kEffectsSwitch[2] = {760, 390};  // on the settings screen at 1280x720

// Each test takes its moments from the comments of a shipped script instead of fixed frame
// numbers, then replays that script from its start for a chosen number of frames and looks at the
// state it ends in. Settings stored by one play are still there for the next play in the same
// test.
class Rewards : public GameSession {
protected:
    // Read from the source tree, so a test follows edits to the shipped script, but it also
    // depends on the wording of that script's comments.
    static std::string script(const std::string& name) {
        return readWhole(fs::path(FT_SOURCE_DIR) / "content" / "scripts" / (name + ".script"));
    }
    // The frame of the last script line before the first comment that
    // starts with `marker`.
    static int frameBefore(const std::string& text, const std::string& marker) {
        // Walks the lines in order and keeps the number of the latest line of the form "at N ...".
        // With "at 40", "at 55" and then the marker's comment, the result is 55; with no such line
        // before the marker it is -1.
        std::istringstream in(text);
        int last = -1;
        for (std::string line; std::getline(in, line);) {
            // rfind from position 0 is a prefix test: the comment must start in the first column
            // with "# " and may go on after the marker.
            if (line.rfind("# " + marker, 0) == 0) {
                return last;
            }
            std::istringstream words(line);
            std::string at;
            int frame = 0;
            if (words >> at >> frame && at == "at") {
                last = frame;
            }
        }
        // The failure is recorded but the test goes on, using the last step of the whole script.
        ADD_FAILURE() << "no comment " << marker;
        return last;
    }
    static const json& component(const GameRun& run, const std::string& path,
                                 const std::string& kind) {
        // The result is a reference, so the empty fallback has to outlive the call. A component
        // that is found lies inside the run, which must therefore stay alive as long as the
        // reference is used.
        static const json none = json::object();
        const json* o = run.object(path);
        if (!o) {
            ADD_FAILURE() << "no object " << path << " in " << run.activeScene() << "\n" << run.err;
            return none;
        }
        for (const json& c : o->at("components")) {
            if (c.value("kind", "") == kind) {
                return c;
            }
        }
        ADD_FAILURE() << path << " has no " << kind;
        return none;
    }
    // An object that is missing counts as not shown and records no failure, so this also serves to
    // check that something is absent.
    static bool shown(const GameRun& run, const std::string& path) {
        const json* o = run.object(path);
        return o && o->value("activeInHierarchy", false);
    }
    static bool cheering(const GameRun& run, const std::string& path) {
        const json& cheer = component(run, path, "AudioSource");
        // shown comes first so that the empty fallback for a missing object is never indexed. The
        // defaults lean towards failing: a source without a mute field counts as muted.
        return shown(run, path) && cheer["fields"].value("clip", "") == "sound/cheer.ogg" &&
               cheer["state"].value("playing", false) && !cheer["fields"].value("mute", true);
    }
    static bool handShown(const GameRun& run, const std::string& path) {
        // The component is looked up only once the object is known to be shown, so a hand that is
        // absent gives false without a recorded failure.
        return shown(run, path) && component(run, path, "SpriteRenderer").value("enabled", false);
    }
    // Expectations rather than assertions, so a run with a logged problem still has its later
    // checks reported.
    static void expectClean(const GameRun& run) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("[warning]"), std::string::npos) << run.err;
    }
};

TEST_F(Rewards, ATracingStageEndsWithStarsPoppingInOverTheCardAndACheer) {
    const std::string s = script("StageDiagonal1.16_9");
    // The three plays below are placed around this frame: if it is 300, they last 295, 312 and 360
    // frames, which puts them before the reward, during the pop-in and after it.
    const int lastStep = frameBefore(s, "The finale");
    const std::vector<std::string> size = {"--size", "1920x1080"};
    const GameRun before = play("StageDiagonal1.16_9", s, lastStep - 5, size);
    expectClean(before);
    EXPECT_FALSE(shown(before, "Interface/Reward"));

    const GameRun popping = play("StageDiagonal1.16_9", s, lastStep + 12, size);
    expectClean(popping);
    ASSERT_EQ(popping.activeScene(), "StageDiagonal1.16_9");
    EXPECT_TRUE(cheering(popping, "Interface/Reward"));
    // Star3 is the one to watch because it is the last to grow; a width still under its final 144
    // shows that the pop-in is under way and the stars did not simply appear at full size.
    const json& growing = component(popping, "Interface/Reward/Star3", "RectTransform");
    EXPECT_LT(growing["fields"]["sizeDelta"][0].get<double>(), 144.0)
        << "the last star still grows";

    const GameRun settled = play("StageDiagonal1.16_9", s, lastStep + 60, size);
    expectClean(settled);
    for (const char* star : {"Star1", "Star2", "Star3"}) {
        SCOPED_TRACE(star);
        const json& rect =
            component(settled, std::string("Interface/Reward/") + star, "RectTransform");
        // The middle star settles larger than its neighbours. Wrapping one side in std::string
        // compares the text; two plain char pointers would be compared by address.
        EXPECT_EQ(rect["fields"]["sizeDelta"][0], star == std::string("Star2") ? 180 : 144);
    }
    // Index 3 is the alpha, so the card behind the stars must be fully opaque by now.
    EXPECT_TRUE(settled.field("Interface/Background", "Image", "color")[3].get<double>() == 1.0)
        << "with the card and its win video as before";
}

TEST_F(Rewards, TheTakeTurnSlideLogsTheTurnShowsItsRewardThenGoesToTheMenu) {
    const std::string s = script("StageSlide.16_9");
    // The script's last line before the marker comes one frame after that step, hence the minus
    // one. A line at 200 gives 199, and the plays below last 204 and 324 frames.
    const int end = frameBefore(s, "The reward") - 1;  // the handle's last step
    const std::vector<std::string> size = {"--size", "1920x1080"};
    const GameRun reward = play("StageSlide.16_9", s, end + 5, size);
    expectClean(reward);
    ASSERT_EQ(reward.activeScene(), "StageSlide.16_9");
    EXPECT_TRUE(cheering(reward, "Interface/Reward"));
    EXPECT_TRUE(shown(reward, "Interface/Reward/Star2"));
    EXPECT_EQ(reward.settings["Taketurngames1"]["value"], "3 games") << "the turn is logged";

    // Two seconds are 120 frames at 60 a second; the other five are the same offset as in the play
    // above.
    const GameRun after = play("StageSlide.16_9", s, end + 125, size);
    expectClean(after);
    EXPECT_EQ(after.activeScene(), "Mainmenu") << "two seconds later";
}

TEST_F(Rewards, EveryOtherKindOfStageCheersAtItsEnd) {
    struct Case {
        const char* start;   // the scene the script starts in
        const char* script;  // its shipped script
        const char* size;
        const char* marker;  // the comment after the stage's last move
        int after;           // frames after that move to look
        const char* ended;   // the scene still on screen
        const char* cheer;   // the cheer's object
        const char* stars;   // the object that holds the stars
    };
    // The marker need not be about the reward. In the third case it is the heading of the next
    // stage, so the last step before it is the one that ends the circle stage, reached from the
    // menu through the earlier scenes.
    for (const Case& c : {
             Case{"Main.16_9", "Main.16_9", "1280x720", "Done: the stars", 10, "Main.16_9",
                  "Reward/Cheer", "Reward/Star2"},
             Case{"Coloring.16_9", "Coloring.16_9", "1280x720", "Done: the reward video", 5,
                  "Coloring.16_9", "RewardScreen/Cheer", "RewardScreen/Star2"},
             Case{"Mainmenu", "Drawing.16_9", "1920x1080", "MainStageRub.16_9:", 5,
                  "MainStageCircle.16_9", "StarScreen/Cheer", "StarScreen/Star2"},
         }) {
        SCOPED_TRACE(c.script);
        const std::string s = script(c.script);
        const GameRun run =
            play(c.start, s, frameBefore(s, c.marker) + c.after, {"--size", c.size});
        // A run that logged problems is reported first, and the scene check then stops the test
        // before the cheer is looked up in the wrong scene.
        expectClean(run);
        ASSERT_EQ(run.activeScene(), c.ended);
        EXPECT_TRUE(cheering(run, c.cheer));
        EXPECT_TRUE(shown(run, c.stars));
    }
}

TEST_F(Rewards, TheFivePictureStageRecordsAtItsFifthPictureThenShowsItsStarsBeforeColouring) {
    const std::string s = script("Drawing.16_9");
    // The two plays below are timed from this step: five frames on for the reward, and 140 on,
    // past the 120 frames of a two-second video, for the colouring scene.
    const int fifth = frameBefore(s, "The stars, then");  // the finger leaves the fifth picture
    const std::vector<std::string> size = {"--size", "1920x1080"};
    const std::string lastTime = records::recordKey("Drawing", records::suffix::kSaveLastTime);
    const GameRun reward = play("Mainmenu", s, fifth + 5, size);
    expectClean(reward);
    ASSERT_EQ(reward.activeScene(), "MainStageFive.16_9");
    EXPECT_TRUE(cheering(reward, "StarScreen/Cheer"));
    EXPECT_TRUE(shown(reward, "StarScreen/Star2"));
    EXPECT_TRUE(reward.settings.contains(lastTime)) << "recorded at the fifth picture";
    // Its last dot counted on its picture, then went, then the stage ended.
    EXPECT_NE(reward.err.find("[info] 0\n[info] Count :5\n[info] Remove :Picture5Dot"),
              std::string::npos)
        << reward.err;
    // Either an inactive hand object or a disabled sprite on it satisfies this.
    EXPECT_FALSE(handShown(reward, "Hand")) << "the hand stays away during the reward";

    const GameRun after = play("Mainmenu", s, fifth + 140, size);
    expectClean(after);
    EXPECT_EQ(after.activeScene(), "Coloring.16_9") << "after the two-second star video";
    EXPECT_EQ(after.settings[lastTime], reward.settings[lastTime]) << "recorded once";
}

TEST_F(Rewards, TheCheerFollowsTheEffectsSwitch) {
    // The press goes down on frame 5 and clicks on its release on frame 6, so seven frames, 0 to
    // 6, are just enough for the switch to be stored.
    const GameRun pressed = play("Settings", tap(5, kEffectsSwitch[0], kEffectsSwitch[1]), 7);
    ASSERT_EQ(pressed.settings["SFX"]["value"], 0) << pressed.err;
    // The store is not cleared between plays, so each scene starts with effects off. The list
    // takes one scene from each kind of stage, in various screen shapes.
    for (const auto& [scene, cheer] :
         {std::pair{"StageDiagonal1.16_9", "Interface/Reward"},
          std::pair{"StageSlide.4_3", "Interface/Reward"}, std::pair{"Main2.18_10", "Reward/Cheer"},
          std::pair{"ColorBall", "RewardScreen/Cheer"},
          std::pair{"MainStageRub.16_9", "StarScreen/Cheer"},
          std::pair{"MainStageFive.16_9", "StarScreen/Cheer"}}) {
        SCOPED_TRACE(scene);
        const GameRun run = play(scene, "", 5);
        expectClean(run);
        // Only the mute flag is read, because five frames in, the reward has not been reached;
        // component finds the source whether or not its object is active. A missing flag reads as
        // false and fails.
        EXPECT_TRUE(component(run, cheer, "AudioSource")["fields"].value("mute", false));
    }
}

}  // namespace
}  // namespace ft::scenario
