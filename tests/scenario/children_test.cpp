// Several children through the program: with one child the menu is as it
// always was; with two the game starts on "Who is playing?", a tap on a
// picture plays as that child (their store, their picture on the menu) and
// the menu's picture leads back to the picker.
#include <string>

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
    EXPECT_EQ(picker.field("Interface/Child2", "Image", "sprite"), "art/children/fox.png");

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

    const GameRun back =
        play("Mainmenu", chooseBen + tapOn(menu.scene, "Interface/ChildBadge", 30), 40);
    EXPECT_EQ(back.activeScene(), "WhoIsPlaying");
    // And the first child's store is not Ben's.
    const GameRun first = play("Mainmenu", tapOn(picker.scene, "Interface/Child1", 10), 20);
    EXPECT_EQ(first.activeScene(), "Mainmenu");
    EXPECT_EQ(first.settings, json::object());
}

}  // namespace
}  // namespace ft::scenario
