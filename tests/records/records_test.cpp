// Stored records: key formats, the stage timer's best-time decision, the
// boards, clearing and the take-turn log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "engine/store/settings_store.h"
#include "platform/object.h"
#include "platform/pictures.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "records/load_data.h"
#include "records/load_taketurn.h"
#include "records/save_data.h"
#include "records/save_taketurn.h"
#include "records/settings_keys.h"

namespace ft::records {
namespace {

// Drives the record components through a real engine and compares what they leave in the settings
// store with what the boards' labels then show. The two format tests call plain functions; the
// others share a fixture whose engine has a fixed date, so stored dates can be compared as
// literals. A finished stage is written under keys that begin with the stage name, and a board
// picks it up on the next frame it runs. Elapsed times come from the game clock minus a start
// stamp, so a test either sets the stamp by hand or runs a counted number of frames.
struct TimeCase {
    float seconds;
    const char* shown;
};

// Fractions of a second are cut, not rounded: 59.999 stays at 59 seconds. Hours run past a day
// without wrapping, so 360000 s shows as 100 hours. The trailing `<< c.seconds` names the failing
// row.
TEST(RecordsFormat, TimeDisplayStrings) {
    const TimeCase cases[] = {
        {75.4f, "00:01:15"},   {3700.5f, "01:01:40"}, {360000.0f, "100:00:00"}, {0.0f, "00:00:00"},
        {59.999f, "00:00:59"}, {3599.9f, "00:59:59"}, {86399.0f, "23:59:59"},   {9.5f, "00:00:09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeDisplay(splitTime(c.seconds)), c.shown) << c.seconds;
    }
}

// Day comes first, then month, then year. Without padding, a real date of 1 January 2020 would
// read "1/1/2020", distinct from the boards' placeholder "01/01/2020".
TEST(RecordsFormat, DateDisplayHasNoLeadingZeros) {
    EXPECT_EQ(dateDisplay({2021, 3, 5}), "5/3/2021");
    EXPECT_EQ(dateDisplay({2026, 12, 23}), "23/12/2026");
}

// Each test gets a new fixture, and with it a new engine and no scene until one is asked for.
class RecordsTest : public ::testing::Test {
protected:
    RecordsTest() : engine_(config()) {}

    // Static because the constructor calls it before engine_ exists; the start stamp test also
    // uses it to build a second engine.
    static engine::EngineConfig config() {
        engine::EngineConfig cfg;
        cfg.contentDir = std::filesystem::temp_directory_path();
        cfg.date = LocalDate{2021, 3, 5};
        return cfg;
    }

    // Completes stage `name` with a measured time of `seconds` (exactly, while
    // the game clock still reads 0) and returns the time measured.
    float complete(const std::string& name, float seconds) {
        auto& timer = scene().createObject("timer").addComponent<SaveData>();
        timer.nameStage = name;
        // Elapsed time is clock minus stamp, so at clock 0 a stamp of -75.4 measures 0 - (-75.4) =
        // 75.4 with no rounding. Once frames have moved the clock on, the result is larger than
        // `seconds`, which is why the measured time is returned.
        SaveData::startTimestamp() = -seconds;
        timer.Activate();
        EXPECT_FALSE(timer.isActive());
        return timer.elaspedTime();
    }

    // The list index is the board row, so `count` decides how many rows have a label; passing
    // fewer than the board expects is how the short list case is made.
    std::vector<Ref<Text>> labels(const std::string& prefix, int count) {
        std::vector<Ref<Text>> out;
        for (int i = 0; i < count; ++i) {
            out.emplace_back(scene().createObject(prefix + std::to_string(i)).addComponent<Text>());
        }
        return out;
    }

    Scene& scene() {
        // Created on first use and then reused, so timers, labels and boards of one test all live
        // in the same scene.
        if (!scene_) {
            scene_ = &scenes::create("Records");
        }
        return *scene_;
    }

    static std::string text(const Ref<Text>& label) { return label->text; }

    engine::Engine engine_;
    Scene* scene_ = nullptr;
};

// The new time wins when it is less than or equal to the stored best, or when the stored best is
// zero or negative, which counts as no best at all. The last time and date are written in every
// case.
TEST_F(RecordsTest, BestTimeDecision) {
    struct Case {
        const char* name;
        bool storeBest;
        float storedBest;
        float measured;
        bool expectNewBest;
    };
    const Case cases[] = {
        {"first completion", false, 0.0f, 75.4f, true},
        {"faster", true, 80.0f, 75.4f, true},
        {"equal", true, 75.4f, 75.4f, true},
        {"slower", true, 60.0f, 75.4f, false},
        {"stored zero", true, 0.0f, 75.4f, true},
        {"stored negative", true, -3.0f, 75.4f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one store, so the best left by the case before must go, or "first
        // completion" would find one.
        settings::deleteAll();
        if (c.storeBest) {
            settings::setFloat("BallBestTime", c.storedBest);
            settings::setString("BallSaveBestTime", "old best");
            settings::setString("BallSaveBestDate", "1/1/2000");
        }
        complete("Ball", c.measured);
        EXPECT_EQ(settings::getFloat("BallSaveTime"), c.measured);
        EXPECT_EQ(settings::getString("BallSaveLastTime"), "00:01:15");
        EXPECT_EQ(settings::getString("BallSaveLastDate"), "5/3/2021");
        if (c.expectNewBest) {
            EXPECT_EQ(settings::getFloat("BallBestTime"), c.measured);
            EXPECT_EQ(settings::getString("BallSaveBestTime"), "00:01:15");
            EXPECT_EQ(settings::getString("BallSaveBestDate"), "5/3/2021");
        } else {
            // 75.4 against a best of 60: the float, its display string and its date must all stay,
            // since the three are only replaced together.
            EXPECT_EQ(settings::getFloat("BallBestTime"), c.storedBest);
            EXPECT_EQ(settings::getString("BallSaveBestTime"), "old best");
            EXPECT_EQ(settings::getString("BallSaveBestDate"), "1/1/2000");
        }
    }
}

// Activate leaves the stamp alone and still records on a timer it has already made inactive. With
// the stamp at 1 s, the completions at 3 s and 6 s give 2 s and 5 s; the second replaces the last
// time but not the best.
TEST_F(RecordsTest, TwoCompletionsAfterOneStampAreBothMeasuredFromIt) {
    auto& timer = scene().createObject("timer").addComponent<SaveData>();
    timer.nameStage = "Straight";
    engine_.runFrames(61);  // frame 60: the game clock reads 1 s
    timer.StartTimeStamp();
    engine_.runFrames(120);  // frame 180: 3 s
    timer.Activate();
    EXPECT_EQ(timer.debugTime(), "00:00:02");
    engine_.runFrames(180);  // frame 360: 6 s
    timer.Activate();
    EXPECT_EQ(timer.debugTime(), "00:00:05");
    EXPECT_FLOAT_EQ(settings::getFloat("StraightBestTime"), 2.0f);
    EXPECT_EQ(settings::getString("StraightSaveLastTime"), "00:00:05");
}

// The start stamp is the running engine's: a second engine in the process
// (a test, a benchmark's next engine) measures from 0, not from the last
// one's stamp, and the first keeps its own.
TEST_F(RecordsTest, TheStartStampBelongsToItsEngine) {
    SaveData::startTimestamp() = 12.0f;
    {
        // While it lives this engine is the current one, so the stamp read and written here is its
        // own; the end of the block makes the fixture's engine current again.
        engine::Engine next(config());
        EXPECT_EQ(SaveData::startTimestamp(), 0.0f);
        SaveData::startTimestamp() = 3.0f;
    }
    EXPECT_EQ(SaveData::startTimestamp(), 12.0f);
}

TEST_F(RecordsTest, BoardShowsPlaceholdersThenRecordsThenPlaceholdersAfterClearing) {
    auto& board = scene().createObject("board").addComponent<LoadData>();
    board.BestTime = labels("best", 8);
    board.LastTime = labels("last", 8);
    board.BestDate = labels("bestDate", 8);
    board.LastDate = labels("lastDate", 8);
    engine_.runFrame();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(text(board.BestTime[i]), "--.--.--");
        EXPECT_EQ(text(board.LastTime[i]), "--.--.--");
        EXPECT_EQ(text(board.BestDate[i]), "01/01/2020");
        EXPECT_EQ(text(board.LastDate[i]), "01/01/2020");
    }

    complete("Ball", 75.4f);
    // Its keys still matter below: clearing has to remove them too, or the count of stored values
    // would exceed 41.
    complete("Elsewhere", 10.0f);  // not a board row: shown nowhere
    engine_.runFrame();
    // Ball is row 4 of the board; row 3 is checked as a neighbour that must keep its placeholder.
    EXPECT_EQ(text(board.BestTime[4]), "00:01:15");
    EXPECT_EQ(text(board.LastTime[4]), "00:01:15");
    EXPECT_EQ(text(board.BestDate[4]), "5/3/2021");
    EXPECT_EQ(text(board.LastDate[4]), "5/3/2021");
    EXPECT_EQ(text(board.BestTime[3]), "--.--.--");

    settings::setInt("CurrentLanguage", 2);
    settings::setInt("Sharing", 0);
    settings::setInt("Ball", 1);
    ASSERT_TRUE(pictures::save("Ball", 1, 1, {1, 2, 3, 255}));
    board.ClearData();
    EXPECT_FALSE(pictures::has("Ball")) << "the child's pictures go with the records";
    EXPECT_EQ(text(board.BestTime[4]), "--.--.--");  // refreshed at once
    EXPECT_EQ(text(board.LastDate[4]), "01/01/2020");

    // Exactly the 32 record placeholders and the 9 take-turn placeholders.
    const auto& values = engine_.settings().values();
    // Four columns of 8 rows make 32, and three take-turn fields of 3 slots make 9. Any setting
    // that survived the clearing would raise the total.
    EXPECT_EQ(values.size(), 41u);
    EXPECT_FALSE(settings::hasKey("BallBestTime"));
    EXPECT_FALSE(settings::hasKey("CurrentLanguage"));
    // The fallback of 1 tells a removed key from the 0 stored above, which would come back as 0.
    EXPECT_EQ(settings::getInt("Sharing", 1), 1);
    EXPECT_EQ(settings::getInt("Ball"), 0);
    EXPECT_EQ(settings::getString("TaketurnDate2"), "01/01/2020");
    EXPECT_EQ(settings::getString("Taketurngames3"), "-");
    EXPECT_EQ(settings::getString("TaketurnTime1"), "--.--.--");

    // With the float bests gone the next completion is a new best again.
    const float slow = complete("Ball", 500.0f);
    // 500 s is slower than the cleared 75.4 s, so it can only become the best if the old float is
    // gone. The clock has moved past 0 by now, hence the comparison with the returned time instead
    // of 500.
    EXPECT_EQ(settings::getFloat("BallBestTime"), slow);
}

TEST_F(RecordsTest, ShortLabelListIsReportedOnceAndTheRestStillFills) {
    auto& board = scene().createObject("board").addComponent<LoadData>();
    board.BestTime = labels("best", 3);
    board.LastTime = labels("last", 8);
    board.BestDate = labels("bestDate", 8);
    board.LastDate = labels("lastDate", 8);
    // Has to exist before the first frame: the error is logged once, so a later capture would miss
    // it.
    engine::LogCapture captured;
    engine_.runFrames(3);
    EXPECT_EQ(captured.count(ft::log::Level::Error, "BestTime"), 1);
    // Index 2 is the last label the short list has; the columns after it must still be filled down
    // to row 7.
    EXPECT_EQ(text(board.BestTime[2]), "--.--.--");
    EXPECT_EQ(text(board.LastTime[7]), "--.--.--");
}

TEST_F(RecordsTest, TakeTurnLogKeepsTheThreeNewest) {
    auto& clock = scene().createObject("clock").addComponent<SaveTaketurn>();
    clock.Timetext = scene().createObject("label").addComponent<Text>();
    auto& board = scene().createObject("board").addComponent<LoadTaketurn>();
    board.PlayDate = labels("date", 3);
    board.IntervalAfter = labels("games", 3);
    board.WaitingTime = labels("time", 3);

    // First entry on an empty store: slots 2 and 3 hold the empty string.
    engine_.runFrames(61);  // the scene clock reads 1 s on frame 60
    EXPECT_EQ(clock.Timetext->text, "00:00:01");
    clock.UpdateData();
    engine_.runFrame();
    EXPECT_EQ(settings::getString("TaketurnTime1"), "00:00:01");
    EXPECT_EQ(settings::getString("Taketurngames1"), "3 games");
    EXPECT_EQ(settings::getString("TaketurnDate1"), "5/3/2021");
    EXPECT_TRUE(settings::hasKey("TaketurnDate2"));
    // The key exists with an empty value, so the fallback "x" is not returned, and the board shows
    // an empty label where a missing key would give a placeholder.
    EXPECT_EQ(settings::getString("TaketurnDate2", "x"), "");
    EXPECT_EQ(text(board.PlayDate[1]), "");
    EXPECT_EQ(text(board.WaitingTime[2]), "");
    EXPECT_EQ(text(board.IntervalAfter[0]), "3 games");

    // Three more entries, one second apart: 2 s, 3 s and 4 s are kept.
    for (int i = 0; i < 3; ++i) {
        // The extra frame above puts these entries at frames 121, 181 and 241, just past 2, 3 and
        // 4 s, which the display cuts to whole seconds. Each entry goes into slot 1 and pushes the
        // others down, so the fourth drops the 1 s entry.
        engine_.runFrames(60);
        clock.UpdateData();
    }
    EXPECT_EQ(settings::getString("TaketurnTime1"), "00:00:04");
    EXPECT_EQ(settings::getString("TaketurnTime2"), "00:00:03");
    EXPECT_EQ(settings::getString("TaketurnTime3"), "00:00:02");
}

// Here the keys are absent, not empty as after a first entry, so all nine labels get placeholders.
TEST_F(RecordsTest, TakeTurnBoardShowsPlaceholdersOnAnEmptyStore) {
    auto& board = scene().createObject("board").addComponent<LoadTaketurn>();
    board.PlayDate = labels("date", 3);
    board.IntervalAfter = labels("games", 3);
    board.WaitingTime = labels("time", 3);
    engine_.runFrame();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(text(board.PlayDate[i]), "01/01/2020");
        EXPECT_EQ(text(board.IntervalAfter[i]), "-");
        EXPECT_EQ(text(board.WaitingTime[i]), "--.--.--");
    }
}

}  // namespace
}  // namespace ft::records
