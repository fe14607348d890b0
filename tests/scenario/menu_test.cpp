// The main menu played through the program: every round button reaches its
// screen, whose back button comes back; categories whose scenes are not
// shipped yet leave the menu running with one clear line; the tutorial plays
// over the menu and hides at its end; the take-turn picture follows the
// stored switch; a portrait screen keeps every button in reach; and the
// stages have a way back.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/settings_store.h"
#include "records/settings_keys.h"
#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

struct Screen {
    int width, height;
    std::string size() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// The menu's layout (content/tools/make_screens.py), in interface units: the
// category grid from the middle of the screen, the round buttons along the
// bottom.
std::pair<int, int> categoryButton(const std::string& name, Screen s) {
    const std::vector<std::pair<std::string, std::pair<int, int>>> grid = {
        {"Straight", {-220, 95}}, {"Diagonals", {0, 95}}, {"Curves", {220, 95}},
        {"Drawing", {-220, -85}}, {"Matching", {0, -85}}, {"Colouring", {220, -85}}};
    for (const auto& [n, at] : grid) {
        if (n == name) {
            return uiPoint(s.width, s.height, {0.5, 0.5}, at);
        }
    }
    ADD_FAILURE() << name;
    return {0, 0};
}
std::pair<int, int> barButton(int index, Screen s) {
    return uiPoint(s.width, s.height, {0.5, 0}, {(index - 2) * 120, 70});
}
// The way back, in the top-left corner of every screen but the menu: 96
// units, 40 from the left and the top.
std::pair<int, int> backButton(Screen s) {
    return uiPoint(s.width, s.height, {0, 1}, {88, -88});
}

class MainMenu : public GameSession {
protected:
    GameRun press(std::pair<int, int> at, int frames, Screen s, const std::string& then = "") {
        return play("Mainmenu", tap(5, at.first, at.second) + then, frames, {"--size", s.size()});
    }
};

const Screen kScreens[] = {{1280, 720}, {1024, 768}, {2000, 1000}, {720, 1280}};

TEST_F(MainMenu, EveryRoundButtonReachesItsScreenAndComesBack) {
    const char* targets[] = {"Records", "TaketurnBoard", "Settings", "Language"};
    for (const Screen& s : kScreens) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(s.size() + " " + targets[i]);
            const GameRun there = press(barButton(i, s), 12, s);
            ASSERT_EQ(there.status, 0) << there.err;
            EXPECT_EQ(there.activeScene(), targets[i]);
            const auto back = backButton(s);
            const GameRun again = press(barButton(i, s), 30, s, tap(20, back.first, back.second));
            EXPECT_EQ(again.activeScene(), "Mainmenu") << again.err;
            EXPECT_EQ(countOf(again.err, "[error]"), 0) << again.err;
        }
    }
}

TEST_F(MainMenu, EveryStageHasTheSameWayBack) {
    // The round arrow in the top-left corner (96 units, 40 from the left and
    // the top; at 1280 x 720 the same in pixels) of every kind of stage, at
    // each shape: the tracing stages, the take-turn slide, the drawing,
    // matching and colouring stages and the picture screen. It leaves at once,
    // recording nothing.
    const std::pair<const char*, const char*> cases[] = {{"StageStraight2.16_9", "Mainmenu"},
                                                         {"StageCurve3.4_3", "Mainmenu"},
                                                         {"StageSlide.18_10", "Mainmenu"},
                                                         {"MainStageCircle.4_3", "Mainmenu"},
                                                         {"MainStageRub.16_9", "Mainmenu"},
                                                         {"MainStageFive.18_10", "Mainmenu"},
                                                         {"Main.4_3", "Mainmenu"},
                                                         {"Main2.16_9", "Mainmenu"},
                                                         {"Coloring.18_10", "Mainmenu"},
                                                         {"ColorFan", "Pictures"},
                                                         {"Pictures", "Mainmenu"}};
    const auto back = backButton({1280, 720});
    for (const auto& [scene, leadsTo] : cases) {
        SCOPED_TRACE(scene);
        const GameRun run = play(scene, tap(10, back.first, back.second), 20);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.activeScene(), leadsTo);
        EXPECT_EQ(run.settings, json::object()) << "leaving records nothing";
        EXPECT_EQ(countOf(run.err, "[error]"), 0) << run.err;
    }
}

TEST_F(MainMenu, CategoriesWithoutTheirScenesLeaveTheMenuWithOneLine) {
    const Screen s{1280, 720};
    const fs::path scenes = fs::path(FT_SOURCE_DIR) / "content" / "scenes";
    const std::pair<const char*, const char*> cases[] = {
        {"Drawing", "MainStageCircle.16_9"}, {"Matching", "Main.16_9"}, {"Colouring", "Pictures"}};
    for (const auto& [button, scene] : cases) {
        SCOPED_TRACE(button);
        const GameRun run = press(categoryButton(button, s), 30, s);
        ASSERT_EQ(run.status, 0) << run.err;
        if (fs::exists(scenes / (std::string(scene) + ".json"))) {
            EXPECT_EQ(run.activeScene(), scene);  // shipped since: it is reached
            continue;
        }
        EXPECT_EQ(run.activeScene(), "Mainmenu");
        EXPECT_EQ(countOf(run.err, "[error]"), 1) << run.err;
        EXPECT_EQ(countOf(run.err, "\"" + std::string(scene) + "\""), 1) << run.err;
    }
}

TEST_F(MainMenu, TutorialPlaysOverTheMenuFromItsStartOnEveryPress) {
    const Screen s{1280, 720};
    const auto tutorial = barButton(4, s);
    const auto screen = [](const GameRun& run) {
        return run.object("Interface/TutorialScreen")->at("components")[1];
    };
    const GameRun playing = press(tutorial, 60, s);
    ASSERT_EQ(playing.status, 0) << playing.err;
    EXPECT_EQ(screen(playing)["enabled"], true);
    EXPECT_FALSE(screen(playing)["fields"]["sprite"].is_null()) << "it shows the video's frames";
    // Pressed again at 3.5 s it starts over, so it is still on at 6 s (past
    // its 4 s end had it gone on) and gone by 8 s.
    const std::string again = tap(210, tutorial.first, tutorial.second);
    EXPECT_EQ(screen(press(tutorial, 360, s, again))["enabled"], true);
    const GameRun over = press(tutorial, 480, s, again);
    EXPECT_EQ(screen(over)["enabled"], false);
    EXPECT_EQ(over.activeScene(), "Mainmenu");
    EXPECT_EQ(countOf(over.err, "[error]"), 0) << over.err;
}

TEST_F(MainMenu, TakeTurnPictureShowsOnlyInTakeTurnMode) {
    for (const int stored : {-1, 0, 1}) {
        SCOPED_TRACE(stored);
        fs::remove_all(data());
        if (stored >= 0) {
            engine::SettingsStore store(data() / "settings.db");
            store.setInt(records::kSharing, stored);
        }
        const GameRun run = play("Mainmenu", "", 5);
        ASSERT_EQ(run.status, 0) << run.err;
        const json& picture = run.object("Interface/TaketurnPicture")->at("components")[1];
        EXPECT_EQ(picture["kind"], "LocalizableImage");
        EXPECT_EQ(picture["enabled"], stored == 1);
    }
}

TEST_F(MainMenu, OnAPortraitScreenEveryCategoryButtonIsInReach) {
    // Below 1.3 the launcher adds no suffix, and no category ships scenes
    // for that shape: each press asks for the bare base name, the menu stays.
    const Screen s{720, 1280};
    const std::pair<const char*, const char*> cases[] = {{"Straight", "CountStraight"},
                                                         {"Diagonals", "CountDiagonals"},
                                                         {"Curves", "CountCurves"},
                                                         {"Drawing", "MainStageCircle"},
                                                         {"Matching", "Main"}};
    for (const auto& [button, scene] : cases) {
        SCOPED_TRACE(button);
        const GameRun run = press(categoryButton(button, s), 20, s);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.activeScene(), "Mainmenu");
        EXPECT_EQ(countOf(run.err, "no scene named \"" + std::string(scene) + "\""), 1) << run.err;
        EXPECT_EQ(countOf(run.err, "[error]"), 1) << run.err;
    }
}

}  // namespace
}  // namespace ft::scenario
