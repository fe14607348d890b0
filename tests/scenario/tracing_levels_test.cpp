// The tracing levels played through the program on the shipped diagonal
// stage, with the level stored beforehand as a parent would choose it: a
// finger wiggling in a corner finishes it only at the free level, a trace
// along the line with a small wobble finishes it at every level, and one
// that keeps between the two corridors finishes it near the line but not on it.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/settings_store.h"
#include "records/settings_keys.h"
#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

constexpr const char* kStage = "StageDiagonal1.16_9";
constexpr double kPixelsPerUnit = 108.0;  // 1080 pixels show 10 world units
// Past the last move: the follower's end and the reward.
constexpr int kFrames = 85;

struct Line {
    int frame;
    std::string phase;
    double x, y;
};

std::vector<Line> shippedLines() {
    std::istringstream in(shippedScriptText(kStage));
    std::vector<Line> lines;
    for (std::string text; std::getline(in, text);) {
        std::istringstream words(text);
        std::string at, kind, finger;
        Line l;
        if (words >> at >> l.frame >> kind >> finger >> l.phase >> l.x >> l.y && at == "at") {
            lines.push_back(l);
        }
    }
    return lines;
}

// The shipped trace moved `off` world units across the line (wobbling by
// `wobble` either way, frame by frame), or held wiggling in a corner.
std::string traced(double off, double wobble, bool corner) {
    const std::vector<Line> lines = shippedLines();
    const Line& a = lines.front();
    const Line& b = lines.back();
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double nx = -(b.y - a.y) / length;
    const double ny = (b.x - a.x) / length;
    std::string script;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const double d = (off + (i % 2 == 0 ? wobble : -wobble)) * kPixelsPerUnit;
        const double x = corner ? 1890.0 + static_cast<double>(i % 2) * 8.0 : l.x + nx * d;
        const double y = corner ? 20.0 : l.y + ny * d;
        script += "at " + std::to_string(l.frame) + " touch 0 " + l.phase + " " +
                  std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    return script;
}

class TracingLevelsPlayed : public GameSession {};

TEST_F(TracingLevelsPlayed, AtTheHigherLevelsOnlyAFingerFollowingTheLineFinishesTheStage) {
    struct Case {
        const char* what;
        int level;
        double off, wobble;
        bool corner;
        bool finishes;
    };
    const Case cases[] = {
        {"wiggling in a corner", 1, 0, 0, true, true},
        {"wiggling in a corner", 2, 0, 0, true, false},
        {"wiggling in a corner", 3, 0, 0, true, false},
        {"along the line with a wobble", 2, 0, 0.3, false, true},
        {"along the line with a wobble", 3, 0, 0.3, false, true},
        {"between the corridors", 2, 0.9, 0, false, true},
        {"between the corridors", 3, 0.9, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at level " + std::to_string(c.level));
        fs::remove_all(data());
        {
            engine::SettingsStore store(data() / "settings.db");
            store.setInt(records::kTracingHelp, c.level);
        }
        const GameRun run =
            play(kStage, traced(c.off, c.wobble, c.corner), kFrames, {"--size", "1920x1080"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(loggedProblems(run.err), "");
        const json* reward = run.object("Interface/Reward");
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ((*reward)["active"], c.finishes);
        const json walked = run.field("Line1", "Linear", "currentPosition");
        EXPECT_EQ(walked == 59, c.finishes) << "the follower stands on point " << walked;
    }
}

// The settings screen's control: a press on a picture stores its choice and
// the ring moves to it; the game's own choice is marked while none is stored.
TEST_F(TracingLevelsPlayed, TheSettingsControlStoresTheChoiceAndRingsIt) {
    const char* size = "1280x720";
    const GameRun first = play("Settings", "", 3, {"--size", size});
    ASSERT_EQ(first.status, 0) << first.err;
    const auto ringShown = [](const GameRun& run, const std::string& choice) {
        const json* ring = run.object("Interface/TracingHelp/" + choice + "/Ring");
        return ring && (*ring)["components"][1]["enabled"] == true;
    };
    EXPECT_TRUE(ringShown(first, "Auto"));
    EXPECT_FALSE(ringShown(first, "Level1"));
    struct Case {
        const char* press;
        int stored;
    };
    for (const Case& c : {Case{"Level3", 3}, Case{"Level1", 1}, Case{"Auto", 0}}) {
        SCOPED_TRACE(c.press);
        const std::string script =
            tapOn(first.scene, std::string("Interface/TracingHelp/") + c.press, 5);
        const GameRun run = play("Settings", script, 10, {"--size", size});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.settings[std::string(records::kTracingHelp)]["value"], c.stored);
        for (const char* other : {"Auto", "Level1", "Level2", "Level3"}) {
            EXPECT_EQ(ringShown(run, other), std::string(other) == c.press) << other;
        }
    }
}

// The last frame that script `text` names.
int lastFrameOf(const std::string& text) {
    std::istringstream in(text);
    int last = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("at ", 0) == 0) {
            last = std::max(last, std::stoi(line.substr(3)));
        }
    }
    return last;
}

// The game's own choice through whole runs from the menu, on a store that
// already holds one run of each kind: the second completed run of a category
// takes it one level up, and the second run in a row left before its end
// (back to the menu from the first stage, then the category again) one down.
TEST_F(TracingLevelsPlayed, AutomaticMovesAfterTheSecondCompletedRunAndTheSecondLeftOne) {
    const std::string levelKey = records::tracingLevelKey("Straight");
    const std::string doneKey = records::tracingDoneKey("Straight");
    const std::string leftKey = records::tracingLeftKey("Straight");
    const char* size = "1920x1080";
    {
        engine::SettingsStore store(data() / "settings.db");
        store.setInt(doneKey, 1);
    }
    const std::string whole = shippedScriptText("Straight.16_9");
    const GameRun completed = play("Mainmenu", whole, lastFrameOf(whole) + 180, {"--size", size});
    ASSERT_EQ(completed.status, 0) << completed.err;
    EXPECT_EQ(completed.activeScene(), "Mainmenu");
    EXPECT_EQ(completed.settings[levelKey]["value"], 2) << completed.settings.dump(1);
    EXPECT_FALSE(completed.settings.contains(doneKey));

    // One run at level 2 left already; now back from the first stage, and
    // the category pressed again on the menu.
    {
        engine::SettingsStore store(data() / "settings.db");
        store.setInt(leftKey, 1);
    }
    const GameRun stage = play("StageStraight1.16_9", "", 3, {"--size", size});
    // The menu part of the whole run's script: the category's button.
    std::string menuPress;
    std::istringstream in(whole);
    for (std::string line; std::getline(in, line) && line.rfind("# StageStraight1", 0) != 0;) {
        menuPress += line + "\n";
    }
    const std::string script = tapOn(stage.scene, "Interface/Back", 5) + delayed(menuPress, 20);
    const GameRun left = play("StageStraight1.16_9", script, 290, {"--size", size});
    ASSERT_EQ(left.status, 0) << left.err;
    EXPECT_EQ(left.activeScene(), "StageStraight1.16_9") << "the category started again";
    EXPECT_EQ(left.settings[levelKey]["value"], 1) << left.settings.dump(1);
    EXPECT_FALSE(left.settings.contains(leftKey));
}

}  // namespace
}  // namespace ft::scenario
