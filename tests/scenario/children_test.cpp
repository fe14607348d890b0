// Several children through the program: with one child the menu is as it
// always was; with two the game starts on "Who is playing?", a tap on a
// picture plays as that child (their store, their picture on the menu) and
// the menu's picture leads back to the picker.
#include <sstream>
#include <string>
#include <vector>

#include "children/export_records.h"
#include "children/grownups_gate.h"
#include "engine/store/child_index.h"
#include "engine/store/settings_store.h"
#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

class Children : public GameSession {};

bool activeObject(const GameRun& run, const std::string& path) {
    const json* o = run.object(path);
    return o != nullptr && o->at("activeInHierarchy").get<bool>();
}

TEST_F(Children, TwoChildrenStartOnThePickerAndEachPlaysOnTheirOwnStore) {
    // One child: the menu, without a picture of the child.
    const GameRun one = play("Mainmenu", "", 5);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.activeScene(), "Mainmenu");
    EXPECT_FALSE(activeObject(one, "Interface/ChildBadge"));

    {
        engine::ChildIndex index(data());
        ASSERT_EQ(index.add("Ben", 4), 2);
    }
    {
        engine::SettingsStore ben(data() / "children" / "2" / "settings.db");
        ben.setInt("isSharing", 1);
    }
    const GameRun picker = play("Mainmenu", "", 5);
    ASSERT_EQ(picker.status, 0) << picker.err;
    ASSERT_EQ(picker.activeScene(), "WhoIsPlaying");
    EXPECT_TRUE(activeObject(picker, "Interface/Child1"));
    EXPECT_TRUE(activeObject(picker, "Interface/Child2"));
    EXPECT_FALSE(activeObject(picker, "Interface/Child3"));
    EXPECT_EQ(picker.field("Interface/Child2/Animal", "Image", "sprite"), "art/children/fox.png");

    // The way back plays on as the child who played last, on the menu.
    const GameRun back = play("Mainmenu", tapOn(picker.scene, "Interface/Back", 10), 30);
    EXPECT_EQ(back.activeScene(), "Mainmenu") << back.err;

    // Ben's picture: his store, his picture on the menu; the menu's picture
    // goes back to the picker.
    const std::string chooseBen = tapOn(picker.scene, "Interface/Child2", 10);
    const GameRun ben = play("Mainmenu", chooseBen, 20, {}, {18});
    ASSERT_EQ(ben.status, 0) << ben.err;
    ASSERT_EQ(ben.dumpsAt.size(), 1u);
    const GameRun menu{0, "", {}, ben.dumpsAt[0], {}};
    EXPECT_EQ(menu.activeScene(), "Mainmenu");
    EXPECT_EQ(menu.field("Interface/ChildBadge", "Image", "sprite"), "art/children/fox.png");
    EXPECT_EQ(ben.settings["isSharing"]["value"], 1) << ben.settings;
    EXPECT_EQ(engine::ChildIndex(data()).current(), 2);
    EXPECT_EQ(countOf(ben.err, "[error]"), 0) << ben.err;

    const GameRun again =
        play("Mainmenu", chooseBen + tapOn(menu.scene, "Interface/ChildBadge", 30), 40);
    EXPECT_EQ(again.activeScene(), "WhoIsPlaying");
    // And the first child's store is not Ben's.
    const GameRun first = play("Mainmenu", tapOn(picker.scene, "Interface/Child1", 10), 20);
    EXPECT_EQ(first.activeScene(), "Mainmenu");
    EXPECT_EQ(first.settings, json::object());
}

}  // namespace
}  // namespace ft::scenario

namespace ft::scenario {
namespace {

// A press held on the middle of the interface element at `path` from frame
// `down` to frame `up`.
std::string hold(const json& dump, const std::string& path, int down, int up) {
    const json* o = dumpedObject(dump, path);
    if (!o || !o->contains("rect")) {
        ADD_FAILURE() << "no interface element " << path;
        return "";
    }
    const json& r = (*o)["rect"];
    const std::string at =
        " " + std::to_string(static_cast<int>(r[0].get<double>() + r[2].get<double>() / 2)) + " " +
        std::to_string(static_cast<int>(r[1].get<double>() + r[3].get<double>() / 2)) + "\n";
    return "at " + std::to_string(down) + " pointer down" + at + "at " + std::to_string(up) +
           " pointer up" + at;
}

std::string textOf(const json& dump, const std::string& path) {
    return dumpedField(dump, path, "Text", "text").get<std::string>();
}

// The answer button whose digit is the number the question writes in words.
int rightAnswer(const json& dump) {
    const std::string words = textOf(dump, "Gate/Question/Words");
    for (int i = 0; i < 4; ++i) {
        const int digit =
            std::stoi(textOf(dump, "Gate/Question/Answer" + std::to_string(i + 1) + "/Digit"));
        for (int language = 0; language < 3; ++language) {
            if (kids::GrownupsGate::numberInWords(digit, language) == words) {
                return i;
            }
        }
    }
    ADD_FAILURE() << "no answer matches \"" << words << "\"";
    return 0;
}

class Grownups : public GameSession {};

// Taps and holds shorter than three seconds never open the gate; a long hold
// asks, a wrong answer closes the question, the right one opens the area.
// There a parent adds a child, changes the volume of the chosen child, and
// removes a child after confirming, which leaves the other's store byte for
// byte.
TEST_F(Grownups, TheGateOpensOnlyToALongHoldAndTheRightNumber) {
    // Every run plays as Anna, so none starts on the picker.
    ASSERT_TRUE(engine::ChildIndex(data()).rename(1, "Anna"));
    const std::vector<std::string> anna = {"--child", "Anna"};
    const GameRun menu = play("Mainmenu", "", 3, anna);
    ASSERT_EQ(menu.activeScene(), "Mainmenu") << menu.err;
    const json& m = menu.scene;
    std::string taps;
    for (int f = 5; f < 60; f += 6) {
        taps += tapOn(m, "Interface/Padlock", f);
    }
    const GameRun tapped =
        play("Mainmenu", taps + hold(m, "Interface/Padlock", 70, 70 + 170), 260, anna);
    EXPECT_EQ(tapped.activeScene(), "Mainmenu");
    EXPECT_FALSE(activeObject(tapped, "Gate/Question")) << "taps and a 2.8 s hold leave it shut";

    const std::string longHold = hold(m, "Interface/Padlock", 5, 5 + 185);
    const GameRun asked = play("Mainmenu", longHold, 195, anna);
    ASSERT_TRUE(activeObject(asked, "Gate/Question")) << asked.err;
    const int right = rightAnswer(asked.scene);
    const std::string wrong =
        tapOn(asked.scene, "Gate/Question/Answer" + std::to_string((right + 1) % 4 + 1), 200);
    const GameRun refused = play("Mainmenu", longHold + wrong, 210, anna);
    EXPECT_EQ(refused.activeScene(), "Mainmenu");
    EXPECT_FALSE(activeObject(refused, "Gate/Question"));

    const std::string open =
        longHold + tapOn(asked.scene, "Gate/Question/Answer" + std::to_string(right + 1), 200);
    const GameRun area = play("Mainmenu", open, 210, anna);
    ASSERT_EQ(area.activeScene(), "Grownups.16_9") << area.err;
    const json& a = area.scene;

    // The boards and screens opened from the area lead back to it, so a
    // parent does not pass the gate again; opened from the menu, back to the
    // menu. One run: each screen and its way back, then the menu's records.
    {
        std::string walk = open;
        std::vector<int> at;
        int frame = 215;
        for (const char* screen : {"Records", "Taketurn", "Settings", "Language"}) {
            walk += tapOn(a, std::string("Interface/") + screen, frame);
            at.push_back(frame + 3);
            walk += tapOn(a, "Interface/Back", frame + 5);
            at.push_back(frame + 8);
            frame += 10;
        }
        walk += tapOn(a, "Interface/Back", frame) + tapOn(m, "Interface/RecordsButton", frame + 5) +
                tapOn(a, "Interface/Back", frame + 10);
        at.push_back(frame + 3);
        at.push_back(frame + 8);
        at.push_back(frame + 13);
        const GameRun back = play("Mainmenu", walk, frame + 15, anna, at);
        ASSERT_EQ(back.dumpsAt.size(), at.size()) << back.err;
        const std::vector<std::string> expected = {
            "Records",  area.activeScene(), "TaketurnBoard", area.activeScene(),
            "Settings", area.activeScene(), "Language",      area.activeScene(),
            "Mainmenu", "Records",          "Mainmenu"};
        for (std::size_t i = 0; i < at.size(); ++i) {
            EXPECT_EQ(dumpedActiveScene(back.dumpsAt[i]), expected[i]) << "frame " << at[i];
        }
        EXPECT_EQ(countOf(back.err, "[error]"), 0) << back.err;
    }

    // Export writes the table into the data folder and says where.
    const GameRun exported = play("Mainmenu", open + tapOn(a, "Interface/Export", 215), 220, anna);
    EXPECT_EQ(textOf(exported.scene, "Interface/ExportPath"),
              kids::ExportRecords::shortened((data() / "export").string(), 40));
    EXPECT_NE(exported.err.find("[info] Export: written into " + (data() / "export").string()),
              std::string::npos)
        << "the log has the whole path";
    EXPECT_EQ(readWhole(data() / "export" / "records.csv"),
              "\xEF\xBB\xBF"
              "child,category,date,time,level\n")
        << "UTF-8's byte-order mark, then the table";

    // Add a child (who becomes the chosen one), skip naming them (Escape on
    // the name screen goes back to the area), turn their music down twice.
    const GameRun added =
        play("Mainmenu",
             open + tapOn(a, "Interface/AddChild", 215) + "at 218 key escape\n" +
                 tapOn(a, "Interface/MusicDown", 221) + tapOn(a, "Interface/MusicDown", 226),
             232, anna);
    ASSERT_EQ(added.activeScene(), "Grownups.16_9") << added.err;
    EXPECT_EQ(added.settings["Volume.Music"]["value"], 80) << added.settings;
    EXPECT_EQ(textOf(added.scene, "Interface/MusicVolume"), "80");
    EXPECT_TRUE(activeObject(added, "Interface/Child2"));
    {
        engine::ChildIndex index(data());
        ASSERT_EQ(index.children().size(), 2u);
        EXPECT_EQ(index.current(), 2);
        EXPECT_NE(index.find(2)->picture, index.find(1)->picture);
    }
    EXPECT_FALSE(
        engine::SettingsStore(data() / "children" / "1" / "settings.db").has("Volume.Music"))
        << "the first child's volume is untouched";

    // Remove asks first; only the confirming tap removes the chosen child.
    const std::string first = readWhole(data() / "children" / "1" / "settings.db");
    const std::string ben = tapOn(added.scene, "Interface/Child2", 212);
    const GameRun asking =
        play("Mainmenu", open + ben + tapOn(a, "Interface/Remove", 215), 220, anna);
    EXPECT_TRUE(activeObject(asking, "Interface/ConfirmRemove"));
    EXPECT_EQ(engine::ChildIndex(data()).children().size(), 2u);
    // While another copy of the game plays as the child, the confirming tap
    // removes no one and the area says why.
    {
        const engine::SettingsStore playing(data() / "children" / "2" / "settings.db");
        const GameRun busy = play("Mainmenu",
                                  open + ben + tapOn(a, "Interface/Remove", 215) +
                                      tapOn(asking.scene, "Interface/ConfirmRemove", 220),
                                  226, anna);
        EXPECT_TRUE(activeObject(busy, "Interface/NotRemoved")) << busy.err;
        EXPECT_FALSE(activeObject(busy, "Interface/ConfirmRemove"));
        EXPECT_EQ(countOf(busy.err, "[error]"), 1) << busy.err;
        EXPECT_EQ(engine::ChildIndex(data()).children().size(), 2u);
    }
    const GameRun removed = play("Mainmenu",
                                 open + ben + tapOn(a, "Interface/Remove", 215) +
                                     tapOn(asking.scene, "Interface/ConfirmRemove", 220),
                                 226, anna);
    EXPECT_EQ(countOf(removed.err, "[error]"), 0) << removed.err;
    engine::ChildIndex index(data());
    ASSERT_EQ(index.children().size(), 1u);
    EXPECT_EQ(index.children()[0].id, 1);
    EXPECT_FALSE(fs::exists(data() / "children" / "2"));
    EXPECT_EQ(readWhole(data() / "children" / "1" / "settings.db"), first);
}

}  // namespace
}  // namespace ft::scenario

namespace ft::scenario {
namespace {

class ChildNames : public GameSession {};

std::string fieldText(const json& dump) {
    return dumpedField(dump, "Interface/FieldBox/Field", "Text", "text").get<std::string>();
}

// A grown-up names a child on screen: after "Add a child" with the keys on
// screen, back in the area, and by typing (as a keyboard or an input method
// does); refused names leave a message and the name as it was, and a stored
// name is one --child finds.
TEST_F(ChildNames, AChildIsNamedByKeysOnScreenAndByTypingAndFoundByTheName) {
    ASSERT_TRUE(engine::ChildIndex(data()).rename(1, "Anna"));
    const GameRun area = play("Grownups.16_9", "", 3);
    ASSERT_EQ(area.activeScene(), "Grownups.16_9") << area.err;
    const std::string add = tapOn(area.scene, "Interface/AddChild", 5);
    const GameRun asked = play("Grownups.16_9", add, 10);
    ASSERT_EQ(asked.activeScene(), "ChildName") << "naming is offered after adding";
    EXPECT_EQ(fieldText(asked.scene), "|");
    const json& keys = asked.scene;

    // The keys on screen: a capital first, small letters after it.
    const GameRun named =
        play("Grownups.16_9",
             add + tapOn(keys, "Interface/Latin/M", 12) + tapOn(keys, "Interface/Latin/I", 15) +
                 tapOn(keys, "Interface/Latin/A", 18) + tapOn(keys, "Interface/Done", 21),
             26);
    EXPECT_EQ(named.activeScene(), "Grownups.16_9") << "Done goes back to the area";
    EXPECT_EQ(named.field("Interface/Child3/Name", "Text", "text"), "Mia") << "under the animal";
    EXPECT_EQ(countOf(named.err, "[error]"), 0) << named.err;
    {
        engine::ChildIndex index(data());
        ASSERT_EQ(index.children().size(), 3u);
        EXPECT_EQ(index.find(3)->name, "Mia");
        EXPECT_EQ(index.current(), 3);
    }

    // Typing on the chosen child (Mia): each step's field and message.
    struct Step {
        const char* what;
        std::string lines;  // at the step's frame F: "at F ..." without "at F"
        std::string field;
        const char* message;  // shown, or nullptr for none
    };
    const std::string twenty(20, 'a');
    const std::vector<Step> steps = {
        {"the name so far", "key backspace\nkey backspace\nkey backspace\ntype \"anna\"", "anna|",
         nullptr},
        {"another child's name, in small letters", "key enter", "anna|", "Interface/Taken"},
        {"nothing that shows",
         "key backspace\nkey backspace\nkey backspace\nkey backspace\n"
         "type \"\u200b\u2060\"\nkey enter",
         "\u200b\u2060|", "Interface/Invisible"},
        {"the next key takes the message away; a keyboard's letters up to twenty",
         "key backspace\nkey backspace\nkey backspace\n"
         "key backspace\ntype \"" +
             twenty + "\"",
         twenty + "|", nullptr},
        {"the twenty-first refused", "type \"b\"", twenty + "|", "Interface/TooLong"},
        {"an input method composing", "key backspace\ncompose \"xiao\"",
         std::string(19, 'a') + "xiao|", nullptr},
    };
    std::string script;
    std::vector<int> dumpAt;
    int frame = 3;
    for (const Step& step : steps) {
        std::istringstream lines(step.lines);
        for (std::string line; std::getline(lines, line);) {
            script += "at " + std::to_string(frame) + " " + line + "\n";
        }
        dumpAt.push_back(frame + 3);
        frame += 5;
    }
    // Then a name with blanks round it, committed as a whole.
    script += "at " + std::to_string(frame) + " compose \"\"\n";
    for (int i = 0; i < 19; ++i) {
        script += "at " + std::to_string(frame) + " key backspace\n";
    }
    script += "at " + std::to_string(frame + 1) + " type \"  Ben 小明 \"\n";
    script += "at " + std::to_string(frame + 2) + " key enter\n";
    const GameRun typed = play("ChildName", script, frame + 6, {}, dumpAt);
    ASSERT_EQ(typed.dumpsAt.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        const json& dump = typed.dumpsAt[i];
        EXPECT_EQ(dumpedActiveScene(dump), "ChildName");
        EXPECT_EQ(fieldText(dump), steps[i].field);
        for (const char* message :
             {"Interface/Taken", "Interface/TooLong", "Interface/Invisible"}) {
            const json* o = dumpedObject(dump, message);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->at("activeInHierarchy").get<bool>(),
                      steps[i].message && std::string(steps[i].message) == message)
                << message;
        }
    }
    EXPECT_EQ(countOf(typed.err, "[error]"), 0) << typed.err;
    EXPECT_EQ(engine::ChildIndex(data()).find(3)->name, "Ben 小明");

    // The stored name is the one --child plays as, adding no one; the
    // picker shows it under the child's animal.
    const GameRun ben = play("WhoIsPlaying", "", 3, {"--child", "Ben 小明"});
    EXPECT_EQ(ben.status, 0) << ben.err;
    EXPECT_EQ(ben.field("Interface/Child3/Name", "Text", "text"), "Ben 小明");
    EXPECT_EQ(ben.field("Interface/Child1/Name", "Text", "text"), "Anna");
    EXPECT_EQ(ben.field("Interface/Child2/Name", "Text", "text"), "") << "a child without a name";
    engine::ChildIndex index(data());
    EXPECT_EQ(index.children().size(), 3u);
    EXPECT_EQ(index.current(), 3);
}

}  // namespace
}  // namespace ft::scenario
