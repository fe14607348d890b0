// The shipped menu screens played through the program: a language button on
// the language screen, then the clear button on the records board, with the
// stored values and the labels that follow checked from the dumps.
#include <string>

#include "records/settings_keys.h"
#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

using records::kNoDate;
using records::kNoGames;
using records::kNoTime;

// Screen pixels (origin bottom-left) of the shipped controls at 1280x720.
constexpr int kChineseButton[2] = {940, 420};  // centre + (300, 60)
constexpr int kClearButton[2] = {1100, 86};    // 240x72 from (970, 50); Keep lies over it
constexpr int kConfirmButton[2] = {640, 306};  // 240x72 from (520, 270), in the question

class MenuScreens : public GameSession {};

TEST_F(MenuScreens, SettingsSwitchesFlipTheirStoredValueAndShowIt) {
    struct Switch {
        const char* name;
        const char* key;
        int y;  // screen pixels; every switch is centred at x 760
    };
    const Switch switches[] = {{"MusicSwitch", "Music", 500},
                               {"EffectsSwitch", "SFX", 390},
                               {"TaketurnSwitch", "Sharing", 280}};
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        const std::string path = std::string("Interface/") + s.name + "Frame/" + s.name;
        // Unset, each switch reads as on; a press turns it off and hides its on picture.
        const GameRun off = play("Settings", tap(5, 760, s.y), 12);
        ASSERT_EQ(off.status, 0) << off.err;
        EXPECT_EQ(off.settings[s.key]["value"], 0);
        EXPECT_EQ(off.settings.size(), 1u) << "a press stores only its own switch";
        ASSERT_NE(off.object(path), nullptr);
        EXPECT_EQ(off.object(path)->at("components")[1].value("kind", ""), "Image");
        EXPECT_EQ(off.object(path)->at("components")[1].value("enabled", true), false);

        // In a later session the switch starts off; the next press turns it on again.
        const GameRun on = play("Settings", tap(5, 760, s.y), 12);
        ASSERT_EQ(on.status, 0) << on.err;
        EXPECT_EQ(on.settings[s.key]["value"], 1);
        ASSERT_NE(on.object(path), nullptr);
        EXPECT_EQ(on.object(path)->at("components")[1].value("enabled", false), true);
        std::filesystem::remove_all(data());
    }
}

TEST_F(MenuScreens, ChineseButtonStoresTheLanguageAndTheLabelsFollowIt) {
    const GameRun first = play("Language", tap(5, kChineseButton[0], kChineseButton[1]), 12);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.settings["CurrentLanguage"]["type"], "int");
    EXPECT_EQ(first.settings["CurrentLanguage"]["value"], 2);
    EXPECT_EQ(first.field("Interface/Title", "Text", "text"), "选择语言");
    EXPECT_EQ(first.field("Interface/LastGames", "Text", "text"), " ")
        << "blank while no take-turn game is logged";
    EXPECT_EQ(first.field("Interface/Chinese/Ring", "LocalizableImage", "sprite"),
              "art/ui/ring.png");

    // A later session starts in the stored language; the other screens follow it.
    const GameRun board = play("Records", "", 3);
    ASSERT_EQ(board.status, 0) << board.err;
    EXPECT_EQ(board.field("Interface/Title", "Text", "text"), "记录");
    EXPECT_EQ(board.field("Interface/Clear/Label", "Text", "text"), "清除");
    EXPECT_EQ(board.field("Interface/HeaderBestTime", "Text", "text"), "最佳用时");
}

TEST_F(MenuScreens, ClearButtonLeavesExactlyThePlaceholders) {
    ASSERT_EQ(play("Language", tap(5, kChineseButton[0], kChineseButton[1]), 12).status, 0);

    const GameRun cleared = play(
        "Records",
        tap(5, kClearButton[0], kClearButton[1]) + tap(20, kConfirmButton[0], kConfirmButton[1]),
        30);
    ASSERT_EQ(cleared.status, 0) << cleared.err;
    EXPECT_FALSE(cleared.settings.contains("CurrentLanguage")) << "clearing deletes every key";
    EXPECT_EQ(cleared.settings.size(), 41u) << cleared.settings.dump(1);
    for (const auto& [key, entry] : cleared.settings.items()) {
        EXPECT_EQ(entry["type"], "string") << key;
    }
    for (std::string_view stage : records::kStageNames) {
        const std::string s(stage);
        EXPECT_EQ(cleared.settings[s + "SaveLastTime"]["value"], kNoTime) << s;
        EXPECT_EQ(cleared.settings[s + "SaveBestTime"]["value"], kNoTime) << s;
        EXPECT_EQ(cleared.settings[s + "SaveLastDate"]["value"], kNoDate) << s;
        EXPECT_EQ(cleared.settings[s + "SaveBestDate"]["value"], kNoDate) << s;
    }
    for (int slot = 1; slot <= records::kTaketurnSlots; ++slot) {
        EXPECT_EQ(cleared.settings[records::taketurnDateKey(slot)]["value"], kNoDate);
        EXPECT_EQ(cleared.settings[records::taketurnTimeKey(slot)]["value"], kNoTime);
        EXPECT_EQ(cleared.settings[records::taketurnGamesKey(slot)]["value"], kNoGames);
    }
    // The board shows the placeholders of the first row.
    EXPECT_EQ(cleared.field("Interface/LastTime0", "Text", "text"), kNoTime);
    EXPECT_EQ(cleared.field("Interface/BestDate0", "Text", "text"), kNoDate);
    ASSERT_NE(cleared.object("Interface/Question"), nullptr);
    EXPECT_FALSE(cleared.object("Interface/Question")->at("active").get<bool>())
        << "the question closes once answered";

    // The next session's labels fall back to Thai, the language of an empty choice.
    const GameRun after = play("Records", "", 3);
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.field("Interface/Title", "Text", "text"), "บันทึกเวลา");
}

// Clear asks first. A stray tap, the same spot tapped again (it is Keep now),
// or the confirm button's spot after the question has closed by itself all
// clear nothing; only Clear and then the confirm button does.
TEST_F(MenuScreens, ClearingNeedsASecondPressOnTheConfirmButton) {
    const auto clear = [](int frame) { return tap(frame, kClearButton[0], kClearButton[1]); };
    const auto confirm = [](int frame) { return tap(frame, kConfirmButton[0], kConfirmButton[1]); };
    struct Case {
        const char* what;
        std::string script;
        int frames;
        bool cleared;
        bool asking;  // the question is open at the end
    };
    const Case cases[] = {
        {"one tap on Clear", clear(5), 30, false, true},
        {"Clear tapped twice", clear(5) + clear(20), 40, false, false},
        {"the confirm spot with no question", confirm(5), 30, false, false},
        {"the confirm spot after the question timed out", clear(5) + confirm(8 * 60 + 20),
         8 * 60 + 40, false, false},
        {"Clear, then the confirm button", clear(5) + confirm(20), 40, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(data());
        ASSERT_EQ(play("Language", tap(5, kChineseButton[0], kChineseButton[1]), 12).status, 0);
        const GameRun run = play("Records", c.script, c.frames);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(!run.settings.contains("CurrentLanguage"), c.cleared) << run.settings.dump();
        ASSERT_NE(run.object("Interface/Question"), nullptr);
        EXPECT_EQ(run.object("Interface/Question")->at("active").get<bool>(), c.asking);
        if (c.asking) {
            // Shown after the screen applied the language, it still speaks it.
            EXPECT_EQ(run.field("Interface/Question/Box/Text", "Text", "text"), "全部清除吗?");
            EXPECT_EQ(run.field("Interface/Question/Keep/Label", "Text", "text"), "保留");
        }
    }
}

// The board names its rows, and says when its times start, in the chosen
// language; the records stay under the stage names.
TEST_F(MenuScreens, RecordsBoardNamesItsRowsInTheChosenLanguage) {
    struct Case {
        int x, y;  // the language button; no press for Thai, the language of an empty store
        const char* first;
        const char* last;
    };
    for (const Case& c : {Case{0, 0, "เส้นตรง", "ระบายสีและจับคู่"},
                          Case{640, 420, "Straight lines", "Colouring and matching"},
                          Case{kChineseButton[0], kChineseButton[1], "直线", "涂色和配对"}}) {
        SCOPED_TRACE(c.first);
        std::filesystem::remove_all(data());
        if (c.x != 0) {
            ASSERT_EQ(play("Language", tap(5, c.x, c.y), 12).status, 0);
        }
        const GameRun board = play("Records", "", 3);
        ASSERT_EQ(board.status, 0) << board.err;
        EXPECT_EQ(board.field("Interface/Stage0", "Text", "text"), c.first);
        EXPECT_EQ(board.field("Interface/Stage7", "Text", "text"), c.last);
        const std::string note = board.field("Interface/TimerNote", "Text", "text");
        EXPECT_GT(note.size(), 10u) << "the board says when its times start";
    }
}

}  // namespace
}  // namespace ft::scenario
