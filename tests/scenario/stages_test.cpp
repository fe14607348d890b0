// The shipped tracing categories played through the program with the input
// scripts that trace them: each stage leads to the next, the last one of a
// category records the category's time and goes back to the menu, the
// take-turn slide logs the turn, and whole categories are played from the
// menu at the three screen shapes.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/store/settings_store.h"
#include "records/settings_keys.h"
#include "tests/scenario/game_run.h"
#include "tests/scenario/scene_checks.h"
#include "tests/scenario/tracing_categories.h"

namespace ft::scenario {
namespace {

namespace suffix = records::suffix;

// The date every run is given.
constexpr const char* kDate = "5/3/2021";
// From the follower's last step to the next scene: the wink (0.35 s), the
// win video (2 s) and a margin, at 60 frames per second.
constexpr int kFinaleFrames = 180;

struct Script {
    std::string text;
    int lastFrame = 0;  // the frame of the last line
    int lastMove = 0;   // the frame of the last "moved" line
};

// The script's frames. A heading comment "# NAME, from frame N." starts the
// part of a whole-run script that plays scene NAME; `parts` gets each part,
// in play order, with its first frame and last "moved" frame.
struct Part {
    std::string scene;
    int from = 0;
    int lastMove = 0;
};
Script shippedScript(const std::string& name, std::vector<Part>* parts = nullptr) {
    Script s;
    s.text = shippedScriptText(name);
    std::istringstream in(s.text);
    std::string part = name;
    for (std::string line; std::getline(in, line);) {
        const std::size_t heading = line.find(", from frame ");
        if (line.rfind("# ", 0) == 0 && heading != std::string::npos) {
            part = line.substr(2, heading - 2);
            if (parts) {
                parts->push_back({part, std::stoi(line.substr(heading + 13)), 0});
            }
            continue;
        }
        std::istringstream words(line);
        std::string at, kind, finger, phase;
        int frame = 0;
        if (!(words >> at >> frame >> kind >> finger >> phase) || at != "at") {
            continue;
        }
        s.lastFrame = std::max(s.lastFrame, frame);
        if (phase == "moved") {
            s.lastMove = std::max(s.lastMove, frame);
            if (parts && !parts->empty()) {
                parts->back().lastMove = frame;
            }
        }
    }
    return s;
}

// The screens the shape variants' scripts are written for.
constexpr const char* kSize16x9 = "1920x1080";

class TracingStages : public GameSession {
protected:
    GameRun trace(const std::string& stage, const std::string& size = kSize16x9) {
        const Script script = shippedScript(stage);
        EXPECT_GT(script.lastMove, 0) << stage << ": the script moves no finger";
        return play(stage, script.text, script.lastFrame + kFinaleFrames, {"--size", size});
    }
    void storeSharing(int value) {
        engine::SettingsStore store(data() / "settings.db");
        store.setInt(records::kSharing, value);
    }
};

// The six record keys of `stage` hold one completion of `seconds`, as both
// the best and the latest time.
void expectRecord(const GameRun& run, const std::string& stage, float seconds) {
    const json& s = run.settings;
    const auto key = [&](std::string_view sfx) { return records::recordKey(stage, sfx); };
    for (std::string_view sfx :
         {suffix::kBestTime, suffix::kSaveTime, suffix::kSaveBestTime, suffix::kSaveBestDate,
          suffix::kSaveLastTime, suffix::kSaveLastDate}) {
        ASSERT_TRUE(s.contains(key(sfx))) << key(sfx) << " missing from " << s.dump(1);
    }
    const float best = s[key(suffix::kBestTime)]["value"].get<float>();
    EXPECT_NEAR(best, seconds, 1e-4f);
    EXPECT_EQ(s[key(suffix::kSaveTime)]["value"].get<float>(), best);
    EXPECT_EQ(s[key(suffix::kSaveBestTime)]["value"],
              records::timeDisplay(records::splitTime(best)));
    EXPECT_EQ(s[key(suffix::kSaveLastTime)]["value"], s[key(suffix::kSaveBestTime)]["value"]);
    EXPECT_EQ(s[key(suffix::kSaveBestDate)]["value"], kDate);
    EXPECT_EQ(s[key(suffix::kSaveLastDate)]["value"], kDate);
}

TEST_F(TracingStages, EachStageLeadsToTheNextAndTheLastRecordsTheCategory) {
    // A stage of a category by its place (-1 the last), in a store with
    // "Sharing" given or not; what comes next follows from the category.
    struct Place {
        const char* category;
        int index;
        std::optional<int> sharing;
    };
    const Place places[] = {
        {"Straight", 0, std::nullopt},
        {"Diagonals", 1, std::nullopt},
        {"Curves", 0, std::nullopt},
        // The last stage: the slide comes next in take-turn mode, which an
        // absent "Sharing" counts as on; else the menu.
        {"Curves", -1, std::nullopt},
        {"Straight", -1, 0},
    };
    struct Case {
        std::string scene;
        std::optional<int> sharing;
        std::string next;
        std::string nextObject;  // an object of the next scene
        std::string record;      // the category recorded, or ""
    };
    std::vector<Case> cases;
    for (const Place& p : places) {
        for (const TracingCategory& category : tracingCategories()) {
            if (category.name != p.category) {
                continue;
            }
            const std::size_t i =
                p.index < 0 ? category.stages.size() - 1 : static_cast<std::size_t>(p.index);
            ASSERT_LT(i, category.stages.size()) << p.category;
            const bool last = i + 1 == category.stages.size();
            const bool slide = last && p.sharing.value_or(1) == 1;
            cases.push_back({category.stages[i] + ".16_9", p.sharing,
                             last ? (slide ? taketurnSlide() + ".16_9" : "Mainmenu")
                                  : category.stages[i + 1] + ".16_9",
                             last ? (slide ? "Slider" : "Menu") : "Line1/Follower",
                             last ? category.name : ""});
        }
    }
    ASSERT_EQ(cases.size(), std::size(places));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + (c.sharing ? " with Sharing stored" : ""));
        fs::remove_all(data());
        if (c.sharing) {
            storeSharing(*c.sharing);
        }
        const GameRun run = trace(c.scene);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(loggedProblems(run.err), "");
        EXPECT_EQ(run.activeScene(), c.next);
        ASSERT_EQ(run.scene["scenes"].size(), 1u) << "the stage was not left";
        EXPECT_NE(run.object(c.nextObject), nullptr);
        if (!c.record.empty()) {
            // Played alone, the category's timer never started: the time
            // counts from the start of the run.
            expectRecord(run, c.record, static_cast<float>(shippedScript(c.scene).lastMove) / 60);
        }
        const std::size_t stored = (c.record.empty() ? 0u : 6u) + (c.sharing ? 1u : 0u);
        EXPECT_EQ(run.settings.size(), stored) << run.settings.dump(1);
    }
}

TEST_F(TracingStages, StrokesHandOverOnlyAfterTheFollowerReachesTheEnd) {
    // Held short of the end of the first line, the second line never comes
    // on and nothing is recorded.
    const Script script = shippedScript("StageStraight1.16_9");
    std::istringstream in(script.text);
    std::string cut;
    int moves = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" moved ") != std::string::npos && ++moves == 58) {
            break;  // the first line has 59 moving frames
        }
        cut += line + "\n";
    }
    const GameRun run =
        play("StageStraight1.16_9", cut, script.lastFrame + kFinaleFrames, {"--size", kSize16x9});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.activeScene(), "StageStraight1.16_9");
    ASSERT_NE(run.object("Line2"), nullptr);
    EXPECT_EQ((*run.object("Line1"))["active"], true);
    EXPECT_EQ((*run.object("Line2"))["active"], false);
    EXPECT_EQ(run.settings, json::object());
}

TEST_F(TracingStages, TakeTurnSlideLogsTheTurnAndGoesBackToTheMenu) {
    const GameRun slide = trace("StageSlide.16_9");
    ASSERT_EQ(slide.status, 0) << slide.err;
    EXPECT_EQ(loggedProblems(slide.err), "");
    EXPECT_EQ(slide.activeScene(), "Mainmenu");
    const json& s = slide.settings;
    EXPECT_EQ(s[records::taketurnGamesKey(1)]["value"], records::kGamesText);
    EXPECT_EQ(s[records::taketurnDateKey(1)]["value"], kDate);
    // The handle reaches the end within the first second of the scene.
    EXPECT_EQ(s[records::taketurnTimeKey(1)]["value"], "00:00:00");
    // The first entry on a store without a log shifts empty slots down.
    for (int slot = 2; slot <= records::kTaketurnSlots; ++slot) {
        EXPECT_EQ(s[records::taketurnGamesKey(slot)]["value"], "") << slot;
    }

    // A second break moves the first entry to slot 2.
    const GameRun again = trace("StageSlide.16_9");
    ASSERT_EQ(again.activeScene(), "Mainmenu") << again.err;
    EXPECT_EQ(again.settings[records::taketurnGamesKey(2)]["value"], records::kGamesText);
    EXPECT_EQ(again.settings[records::taketurnDateKey(2)]["value"], kDate);
    EXPECT_EQ(again.settings[records::taketurnGamesKey(3)]["value"], "");
}

// A whole category from the menu at one screen shape: the category's button,
// the count and loading screens, its stages, the take-turn slide, the menu.
struct Shape {
    const char* code;
    const char* size;
    const char* logged;
};
using CategoryRun = std::tuple<std::string, Shape>;

// The 18:10 variants serve every screen wider than 1.8 (a 1.8 screen itself
// gets the 16:9 ones): on one just wider, everything they draw is on screen.
TEST_F(TracingStages, The18By10VariantsFitTheNarrowestScreenTheyServe) {
    std::vector<std::string> scenes = {taketurnSlide(), "MainStageCircle", "MainStageRub",
                                       "MainStageFive", "Coloring",        "Main",
                                       "Main2"};
    for (const TracingCategory& category : tracingCategories()) {
        scenes.insert(scenes.end(), category.stages.begin(), category.stages.end());
    }
    for (const std::string& base : scenes) {
        const std::string scene = base + ".18_10";
        SCOPED_TRACE(scene);
        const GameRun run = play(scene, "", 3, {"--size", "1810x1000"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.activeScene(), scene);
        EXPECT_EQ(offScreen(run.scene, 1810, 1000), "");
    }
}

class CategoryFromTheMenu : public GameSession,
                            public ::testing::WithParamInterface<CategoryRun> {};

TEST_P(CategoryFromTheMenu, PlaysItsVariantToTheMenuAndRecordsTheCategorysTime) {
    const auto& [category, shape] = GetParam();
    const std::string run = std::string(category) + "." + shape.code;
    std::vector<Part> parts;
    const Script script = shippedScript(run, &parts);
    // Every stage of the category in play order, then the take-turn slide.
    std::vector<std::string> expected;
    for (const TracingCategory& c : tracingCategories()) {
        if (c.name == category) {
            for (const std::string& stage : c.stages) {
                expected.push_back(stage + "." + shape.code);
            }
        }
    }
    expected.push_back(taketurnSlide() + "." + shape.code);
    std::vector<std::string> played;
    for (const Part& part : parts) {
        played.push_back(part.scene);
    }
    ASSERT_EQ(played, expected);
    const std::string count = std::string("Count") + category + "." + shape.code;

    // A few frames after the press the count scene of this shape is on.
    const GameRun start = play("Mainmenu", script.text, 12, {"--size", shape.size});
    ASSERT_EQ(start.status, 0) << start.err;
    EXPECT_EQ(start.activeScene(), count);
    ASSERT_EQ(start.scene["scenes"].size(), 1u);
    EXPECT_NE(start.err.find(std::string("[info] ") + shape.logged + "\n"), std::string::npos)
        << start.err;

    const GameRun whole =
        play("Mainmenu", script.text, script.lastFrame + kFinaleFrames, {"--size", shape.size});
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(loggedProblems(whole.err), "");
    EXPECT_EQ(whole.activeScene(), "Mainmenu");
    // Timed from the first stage's first frame to the follower's last step
    // in the last.
    const Part& first = parts.front();
    const Part& last = parts[parts.size() - 2];
    ASSERT_GT(last.lastMove, first.from);
    expectRecord(whole, category, static_cast<float>(last.lastMove - first.from) / 60);
    EXPECT_EQ(whole.settings[records::taketurnGamesKey(1)]["value"], records::kGamesText);
}

INSTANTIATE_TEST_SUITE_P(EveryShape, CategoryFromTheMenu,
                         ::testing::Combine(::testing::ValuesIn(tracingCategoryNames()),
                                            ::testing::Values(Shape{"18_10", "2000x1000", "18"},
                                                              Shape{"16_9", "1920x1080", "16"},
                                                              Shape{"4_3", "1024x768", "4"})),
                         [](const ::testing::TestParamInfo<CategoryRun>& param) {
                             return std::string(std::get<0>(param.param)) + "_" +
                                    std::get<1>(param.param).code;
                         });

}  // namespace
}  // namespace ft::scenario
