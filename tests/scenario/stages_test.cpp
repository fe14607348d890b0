// The shipped example tracing stages played through the program with the
// input scripts that trace them: each stage's finale stores the record under
// its stage name and loads the next scene; the take-turn slide logs the turn.
#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "engine/store/settings_store.h"
#include "records/settings_keys.h"
#include "tests/scenario/game_run.h"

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
// part of a whole-run script that plays stage NAME; `lastMoveOf` holds the
// last "moved" frame of each part.
Script shippedScript(const std::string& name, std::map<std::string, int>* lastMoveOf = nullptr) {
    Script s;
    s.text = readWhole(fs::path(FT_SOURCE_DIR) / "content" / "scripts" / (name + ".script"));
    std::istringstream in(s.text);
    std::string part = name;
    for (std::string line; std::getline(in, line);) {
        const std::size_t heading = line.find(", from frame ");
        if (line.rfind("# ", 0) == 0 && heading != std::string::npos) {
            part = line.substr(2, heading - 2);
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
            if (lastMoveOf) {
                (*lastMoveOf)[part] = frame;
            }
        }
    }
    return s;
}

std::string loggedProblems(const std::string& log) {
    std::istringstream in(log);
    std::string problems;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[error]", 0) == 0 || line.rfind("[warning]", 0) == 0) {
            problems += line + "\n";
        }
    }
    return problems;
}

class ExampleStages : public GameSession {
protected:
    GameRun trace(const std::string& stage) {
        const Script script = shippedScript(stage);
        EXPECT_GT(script.lastMove, 0) << stage << ": the script moves no finger";
        return play(stage, script.text, script.lastFrame + kFinaleFrames);
    }
    void storeSharing(int value) {
        engine::SettingsStore store(data() / "settings.db");
        store.setInt(records::kSharing, value);
    }
};

// The six record keys of `stage` hold one completion, measured from the start
// of the run to the frame on which the finger brought the follower to the end,
// as both the best and the latest time unless a slower `latestMove` came after.
void expectRecord(const GameRun& run, const std::string& stage, int lastMove,
                  std::optional<int> latestMove = std::nullopt) {
    const json& s = run.settings;
    const auto key = [&](std::string_view sfx) { return records::recordKey(stage, sfx); };
    for (std::string_view sfx :
         {suffix::kBestTime, suffix::kSaveTime, suffix::kSaveBestTime, suffix::kSaveBestDate,
          suffix::kSaveLastTime, suffix::kSaveLastDate}) {
        ASSERT_TRUE(s.contains(key(sfx))) << key(sfx) << " missing from " << s.dump(1);
    }
    const float best = s[key(suffix::kBestTime)]["value"].get<float>();
    EXPECT_NEAR(best, static_cast<float>(lastMove) / 60.0f, 1e-4f);
    const float latest = s[key(suffix::kSaveTime)]["value"].get<float>();
    if (latestMove) {
        EXPECT_NEAR(latest, static_cast<float>(*latestMove) / 60.0f, 1e-4f);
    } else {
        EXPECT_EQ(latest, best);
    }
    EXPECT_EQ(s[key(suffix::kSaveBestTime)]["value"],
              records::timeDisplay(records::splitTime(best)));
    EXPECT_EQ(s[key(suffix::kSaveLastTime)]["value"],
              records::timeDisplay(records::splitTime(latest)));
    EXPECT_EQ(s[key(suffix::kSaveBestDate)]["value"], kDate);
    EXPECT_EQ(s[key(suffix::kSaveLastDate)]["value"], kDate);
}

TEST_F(ExampleStages, EachStageTracedToItsFinaleStoresItsRecordAndLoadsTheNextScene) {
    struct Case {
        const char* scene;
        const char* stageName;  // the records' stage name
        std::optional<int> sharing;
        const char* next;
        const char* nextObject;  // an object of the next scene
    };
    const Case cases[] = {
        {"StageLine", "Straight", std::nullopt, "StageDiagonal", "Line1/Follower"},
        {"StageDiagonal", "Diagonals", std::nullopt, "StageArc", "Line1/Control1"},
        // The third stage: the slide comes next in take-turn mode, which an
        // absent "Sharing" counts as on.
        {"StageArc", "Curves", std::nullopt, "StageSlide", "Slider"},
        {"StageArc", "Curves", 0, "StageWave", "Line1/Follower"},
        {"StageWave", "Curves", std::nullopt, "Mainmenu", "Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.sharing ? " with Sharing stored" : ""));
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
        expectRecord(run, c.stageName, shippedScript(c.scene).lastMove);
        // Nothing but the record (and a stored switch) was written.
        EXPECT_EQ(run.settings.size(), 6u + (c.sharing ? 1u : 0u)) << run.settings.dump(1);
    }
}

TEST_F(ExampleStages, StrokesHandOverOnlyAfterTheFollowerReachesTheEnd) {
    // Held short of the end of StageLine's first line, the second line never
    // comes on and nothing is recorded.
    const Script script = shippedScript("StageLine");
    std::istringstream in(script.text);
    std::string cut;
    int moves = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" moved ") != std::string::npos && ++moves == 58) {
            break;  // the first line has 59 moving frames
        }
        cut += line + "\n";
    }
    const GameRun run = play("StageLine", cut, script.lastFrame + kFinaleFrames);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.activeScene(), "StageLine");
    ASSERT_NE(run.object("Line2"), nullptr);
    EXPECT_EQ((*run.object("Line1"))["active"], true);
    EXPECT_EQ((*run.object("Line2"))["active"], false);
    EXPECT_EQ(run.settings, json::object());
}

TEST_F(ExampleStages, TakeTurnBreakAfterTheThirdStageLogsTheTurnAndGoesOn) {
    const GameRun third = trace("StageArc");
    ASSERT_EQ(third.activeScene(), "StageSlide") << third.err;

    const GameRun slide = trace("StageSlide");
    ASSERT_EQ(slide.status, 0) << slide.err;
    EXPECT_EQ(loggedProblems(slide.err), "");
    EXPECT_EQ(slide.activeScene(), "StageWave");
    const json& s = slide.settings;
    EXPECT_EQ(s[records::taketurnGamesKey(1)]["value"], records::kGamesText);
    EXPECT_EQ(s[records::taketurnDateKey(1)]["value"], kDate);
    // The handle reaches the end within the first second of the scene.
    EXPECT_EQ(s[records::taketurnTimeKey(1)]["value"], "00:00:00");
    // The first entry on a store without a log shifts empty slots down.
    for (int slot = 2; slot <= records::kTaketurnSlots; ++slot) {
        EXPECT_EQ(s[records::taketurnGamesKey(slot)]["value"], "") << slot;
    }
    // The third stage's record is still there.
    expectRecord(slide, "Curves", shippedScript("StageArc").lastMove);

    // A second break moves the first entry to slot 2.
    const GameRun again = trace("StageSlide");
    ASSERT_EQ(again.activeScene(), "StageWave") << again.err;
    EXPECT_EQ(again.settings[records::taketurnGamesKey(2)]["value"], records::kGamesText);
    EXPECT_EQ(again.settings[records::taketurnDateKey(2)]["value"], kDate);
    EXPECT_EQ(again.settings[records::taketurnGamesKey(3)]["value"], "");
}

TEST_F(ExampleStages, WholeRunThroughEveryStageInOneSession) {
    // Timing starts with the game and every completion is measured from there,
    // so the wave, the second "Curves" stage, is slower than the arc: it
    // becomes the latest time and leaves the arc's best alone.
    std::map<std::string, int> lastMove;
    const Script script = shippedScript("ExampleRun", &lastMove);
    ASSERT_EQ(lastMove.size(), 5u) << "four stages and the slide";
    const GameRun run = play("StageLine", script.text, script.lastFrame + kFinaleFrames);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(loggedProblems(run.err), "");
    EXPECT_EQ(run.activeScene(), "Mainmenu");
    expectRecord(run, "Straight", lastMove["StageLine"]);
    expectRecord(run, "Diagonals", lastMove["StageDiagonal"]);
    expectRecord(run, "Curves", lastMove["StageArc"], lastMove["StageWave"]);
    // The slide's clock counts from its own scene's load: the handle reaches
    // the end a little over a second later.
    EXPECT_EQ(run.settings[records::taketurnTimeKey(1)]["value"], "00:00:01");
    EXPECT_EQ(run.settings[records::taketurnGamesKey(1)]["value"], records::kGamesText);
}

}  // namespace
}  // namespace ft::scenario
