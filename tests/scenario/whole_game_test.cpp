// A whole game played through the program at each screen shape in each
// language, as one child's sessions on one machine: every category from the
// menu to its end by its shipped input script, then every screen of the
// menu's round buttons, the records and the take-turn log they show, and
// Clear. After each step (each part of a script, each screen) the scene is
// the expected one, everything it draws lies on the screen, and its labels
// speak the chosen language; no run logs an error or a warning. Screenshots
// are kept in the build folder (scenario-screens/SHAPE-LANGUAGE/): of every
// step in English, of each run's first step and every screen otherwise.
#include <algorithm>
#include <map>
#include <regex>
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

// From a script's last line to its end: a stage's wink, its record, the
// reward video and the next scene, at 60 frames per second.
constexpr int kSettleFrames = 180;
// How long after a press on the menu a scene reached from it is looked for.
constexpr int kLoadFrames = 300;

// A shipped script, where its parts start and the screen it is written for.
struct ShippedScript {
    std::string text;
    std::string size;        // "1920x1080", from its heading
    std::vector<int> steps;  // the first frame after each comment heading
    int frames = 0;          // how long the run lasts
};

// The shipped script `name`, which must be written for `screen` (when one is
// given), its lines `delay` frames later and after the lines `before`.
ShippedScript shipped(const std::string& name, const std::string& screen = "",
                      const std::string& before = "", int delay = 0) {
    ShippedScript s;
    s.text = shippedScriptText(name);
    std::smatch m;
    if (std::regex_search(s.text, m, std::regex("([0-9]+x[0-9]+) screen"))) {
        s.size = m[1];
    }
    if (!screen.empty()) {
        EXPECT_EQ(s.size, screen) << name << " is written for another screen";
    }
    s.text = before + delayed(s.text, delay);
    int last = 0;
    bool heading = false;
    std::istringstream in(s.text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# ", 0) == 0) {
            heading = true;
            const std::string over = "# The run is over by frame ";
            if (line.rfind(over, 0) == 0) {
                s.frames = std::max(s.frames, std::stoi(line.substr(over.size())) + 1);
            }
            continue;
        }
        if (line.rfind("at ", 0) != 0) {
            continue;
        }
        const int frame = std::stoi(line.substr(3));
        if (heading || s.steps.empty()) {
            s.steps.push_back(frame);
        }
        heading = false;
        last = std::max(last, frame);
    }
    s.frames = std::max(s.frames, last + kSettleFrames);
    return s;
}

// The scenes in the order they were active at `frames`, repeats folded.
std::vector<std::string> scenesSeen(const std::vector<json>& dumps) {
    std::vector<std::string> seen;
    for (const json& d : dumps) {
        const std::string name = dumpedActiveScene(d);
        if (seen.empty() || seen.back() != name) {
            seen.push_back(name);
        }
    }
    return seen;
}

std::string join(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) {
        out += (out.empty() ? "" : ", ") + w;
    }
    return out;
}

// A screen shape: the screen the whole game is played on, and the one the
// colouring and matching parts are played on; each the screen its shipped
// scripts are written for.
struct Shape {
    const char* code;
    const char* screen;
    const char* colouringScreen;
};
struct Tongue {
    Speech speech;
    const char* name;
};
using Case = std::tuple<Shape, Tongue>;

class WholeGame : public GameSession, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        GameSession::SetUp();
        const auto& [shape, tongue] = GetParam();
        code_ = shape.code;
        screen_ = shape.screen;
        colouringScreen_ = shape.colouringScreen;
        speech_ = tongue.speech;
        everyStep_ = speech_ == Speech::English;
        shots_ = fs::path(FT_BINARY_DIR) / "scenario-screens" /
                 (std::string(shape.code) + "-" + tongue.name);
        fs::remove_all(shots_);
        fs::create_directories(shots_);
        // An earlier session chose the language.
        engine::SettingsStore store(data() / "settings.db");
        store.setInt(records::kCurrentLanguage, static_cast<int>(speech_));
    }

    std::string shape(const std::string& scene) const { return scene + "." + code_; }

    // The next screenshot's file, numbered in play order.
    fs::path nextShot() {
        const std::string n = std::to_string(++shot_);
        return shots_ / (std::string(3 - std::min<std::size_t>(3, n.size()), '0') + n + ".png");
    }
    // Names a screenshot after the scene its frame's dump shows.
    static void nameShot(const fs::path& shot, const json& dump) {
        std::error_code ec;
        fs::rename(shot,
                   fs::path(shot).replace_filename(shot.stem().string() + "-" +
                                                   dumpedActiveScene(dump) + ".png"),
                   ec);
    }

    // The checks every dumped step must pass.
    void checkStep(const json& dump, const std::string& size) {
        const std::string scene = dumpedActiveScene(dump);
        SCOPED_TRACE("in " + scene + " at frame " + std::to_string(dump.value("frame", -1)));
        const auto x = size.find('x');
        EXPECT_EQ(offScreen(dump, std::stoi(size.substr(0, x)), std::stoi(size.substr(x + 1))), "");
        EXPECT_EQ(notSpeaking(dump, speech_), "");
    }

    // Plays `script` from `scene`: the scenes at its steps must be `expected`
    // in order, and it must end in `end`.
    GameRun playThrough(const std::string& scene, const ShippedScript& script,
                        const std::vector<std::string>& expected, const std::string& end) {
        SCOPED_TRACE(scene + " on " + script.size);
        std::vector<std::string> extra = {"--size", script.size};
        std::vector<fs::path> shots;
        for (const int step : script.steps) {
            if (!everyStep_ && !shots.empty()) {
                break;
            }
            shots.push_back(nextShot());
            extra.push_back("--screenshot-at");
            extra.push_back(std::to_string(step) + ":" + shots.back().string());
        }
        const GameRun run = play(scene, script.text, script.frames, extra, script.steps);
        EXPECT_EQ(run.status, 0) << run.err;
        for (std::size_t i = 0; i < shots.size() && i < run.dumpsAt.size(); ++i) {
            nameShot(shots[i], run.dumpsAt[i]);
        }
        EXPECT_EQ(loggedProblems(run.err), "");
        EXPECT_EQ(join(scenesSeen(run.dumpsAt)), join(expected));
        for (const json& d : run.dumpsAt) {
            checkStep(d, script.size);
        }
        EXPECT_EQ(run.activeScene(), end);
        checkStep(run.scene, script.size);
        return run;
    }

    // The menu at `size`, to find its buttons; its layout depends only on the screen.
    const json& menuAt(const std::string& size) {
        auto found = menus_.find(size);
        if (found == menus_.end()) {
            const GameRun menu = play("Mainmenu", "", 3, {"--size", size});
            EXPECT_EQ(menu.status, 0) << menu.err;
            found = menus_.emplace(size, menu.scene).first;
        }
        return found->second;
    }

    // The first frame, in steps of ten, at which a press on the menu's
    // `button` has `scene` active: the frame a script written for `scene`
    // alone starts from when reached from the menu.
    int arrival(const std::string& size, const std::string& button, const std::string& scene) {
        std::vector<int> frames;
        for (int f = 10; f < kLoadFrames; f += 10) {
            frames.push_back(f);
        }
        const GameRun run = play("Mainmenu", tapOn(menuAt(size), "Interface/" + button, 5),
                                 kLoadFrames, {"--size", size}, frames);
        for (std::size_t i = 0; i < run.dumpsAt.size(); ++i) {
            if (dumpedActiveScene(run.dumpsAt[i]) == scene) {
                return frames[i];
            }
        }
        ADD_FAILURE() << button << " never reached " << scene << "\n" << run.err;
        return 0;
    }

    // The category behind the menu's `button`, whose script `name` starts on
    // `scene` itself.
    void playFromTheMenu(const std::string& button, const std::string& scene,
                         const std::string& name, const std::vector<std::string>& expected) {
        const std::string size = colouringScreen_;
        const int from = arrival(size, button, scene);
        const std::string press = tapOn(menuAt(size), "Interface/" + button, 5);
        ShippedScript script = shipped(name, size, press, from);
        script.steps.insert(script.steps.begin(), 5);
        playThrough("Mainmenu", script, expected, "Mainmenu");
    }

    // A screen from the menu's round `button`: checked, then left by its back button.
    GameRun visit(const std::string& button, const std::string& scene, const std::string& size) {
        SCOPED_TRACE(scene + " on " + size);
        const std::string press = tapOn(menuAt(size), "Interface/" + button, 5);
        const GameRun there = play("Mainmenu", press, 20, {"--size", size});
        EXPECT_EQ(there.status, 0) << there.err;
        EXPECT_EQ(there.activeScene(), scene);
        checkStep(there.scene, size);
        const fs::path shot = nextShot();
        const GameRun back = play("Mainmenu", press + tapOn(there.scene, "Interface/Back", 30), 40,
                                  {"--size", size, "--screenshot-at", "19:" + shot.string()});
        nameShot(shot, there.scene);
        EXPECT_EQ(back.activeScene(), "Mainmenu") << back.err;
        EXPECT_EQ(loggedProblems(there.err + back.err), "");
        return there;
    }

    std::string code_;
    std::string screen_;
    std::string colouringScreen_;
    Speech speech_ = Speech::Thai;
    fs::path shots_;
    int shot_ = 0;
    std::map<std::string, json> menus_;
    // Screenshots take most of a run's time: every step is kept in English,
    // the first of each run and every menu screen in the other languages.
    bool everyStep_ = false;
};

TEST_P(WholeGame, EveryCategoryToItsEndThenEveryScreenAndClear) {
    for (const TracingCategory& category : tracingCategories()) {
        std::vector<std::string> scenes = {"Mainmenu"};
        for (const std::string& stage : category.stages) {
            scenes.push_back(shape(stage));
        }
        scenes.push_back(shape(taketurnSlide()));
        playThrough("Mainmenu", shipped(shape(category.name), screen_), scenes, "Mainmenu");
    }
    playThrough(
        "Mainmenu", shipped(shape("Drawing"), screen_),
        {"Mainmenu", shape("MainStageCircle"), shape("MainStageRub"), shape("MainStageFive")},
        shape("Coloring"));
    playThrough(shape("Coloring"), shipped(shape("Coloring"), colouringScreen_),
                {shape("Coloring")}, "Mainmenu");
    playFromTheMenu("Matching", shape("Main"), shape("Main"),
                    {"Mainmenu", shape("Main"), shape("Main2")});
    playFromTheMenu("Colouring", "Pictures", shape("Pictures"),
                    {"Mainmenu", "Pictures", "ColorAlarmClock", "Pictures", "ColorBall", "Pictures",
                     "ColorFan"});

    // The round buttons' screens, at the shape's tracing screen.
    const std::string& size = screen_;
    const GameRun board = visit("RecordsButton", "Records", size);
    for (std::size_t row = 0; row < records::kStageNames.size(); ++row) {
        EXPECT_NE(board.field("Interface/LastTime" + std::to_string(row), "Text", "text"),
                  records::kNoTime)
            << records::kStageNames[row] << " was played";
    }
    const GameRun turns = visit("TaketurnBoardButton", "TaketurnBoard", size);
    for (int slot = 1; slot <= records::kTaketurnSlots; ++slot) {
        EXPECT_EQ(turns.field("Interface/Games" + std::to_string(slot), "Text", "text"),
                  records::kGamesForms[static_cast<std::size_t>(speech_)])
            << "a turn after each tracing category";
    }
    visit("SettingsButton", "Settings", size);
    visit("LanguageButton", "Language", size);

    // Clear: one tap only asks; Clear and then the question's confirm button
    // clears every record, the log and the language.
    const GameRun asked =
        play("Records", tapOn(board.scene, "Interface/Clear", 5), 30, {"--size", size});
    EXPECT_EQ(asked.settings, board.settings) << "a single tap clears nothing";
    ASSERT_NE(asked.object("Interface/Question"), nullptr);
    EXPECT_TRUE(asked.object("Interface/Question")->value("active", false));
    checkStep(asked.scene, size);
    const GameRun cleared = play("Records",
                                 tapOn(board.scene, "Interface/Clear", 5) +
                                     tapOn(asked.scene, "Interface/Question/Box/Confirm", 20),
                                 30, {"--size", size});
    EXPECT_EQ(loggedProblems(asked.err + cleared.err), "");
    EXPECT_FALSE(cleared.settings.contains(records::kCurrentLanguage));
    for (std::size_t row = 0; row < records::kStageNames.size(); ++row) {
        EXPECT_EQ(cleared.field("Interface/LastTime" + std::to_string(row), "Text", "text"),
                  records::kNoTime);
    }
    EXPECT_EQ(cleared.settings[records::taketurnGamesKey(1)]["value"], records::kNoGames);
    // The next session speaks Thai, the language of an empty choice.
    const GameRun after = play("Records", "", 3, {"--size", size});
    EXPECT_EQ(notSpeaking(after.scene, Speech::Thai), "");
}

constexpr Shape kWide{"16_9", "1920x1080", "1280x720"};
constexpr Shape kWider{"18_10", "2000x1000", "2000x1000"};
constexpr Shape kSquarer{"4_3", "1024x768", "1024x768"};
constexpr Tongue kThai{Speech::Thai, "th"};
constexpr Tongue kEnglish{Speech::English, "en"};
constexpr Tongue kChinese{Speech::Chinese, "ch"};

std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    return std::string(std::get<0>(param.param).code) + "_" + std::get<1>(param.param).name;
}

// Each shape once and each language once: ./check plays these.
INSTANTIATE_TEST_SUITE_P(EachShapeAndLanguage, WholeGame,
                         ::testing::Values(Case{kWide, kThai}, Case{kWider, kChinese},
                                           Case{kSquarer, kEnglish}),
                         caseName);
// The other six pairs, about five minutes under the sanitizers: their ctest
// cases carry the label whole-game (tests/CMakeLists.txt), which ./check
// leaves out; scripts/whole-game plays all nine.
INSTANTIATE_TEST_SUITE_P(OtherShapeAndLanguagePairs, WholeGame,
                         ::testing::Values(Case{kWide, kEnglish}, Case{kWide, kChinese},
                                           Case{kWider, kThai}, Case{kWider, kEnglish},
                                           Case{kSquarer, kThai}, Case{kSquarer, kChinese}),
                         caseName);

}  // namespace
}  // namespace ft::scenario
