// The name screen's component on the shipped scene, in an engine whose
// settings live in memory: the keys on screen, Delete, the text field it
// opens and closes, and a name that cannot be stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "children/name_entry.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "platform/children.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace ft::kids {
namespace {

class NameScreen : public ::testing::Test {
protected:
    NameScreen() : engine_(config()) {}

    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.contentDir = std::filesystem::path(FT_SOURCE_DIR) / "content";
        c.settleBackgroundLoads = true;
        return c;
    }

    NameEntry& open() {
        EXPECT_TRUE(engine_.sceneManager().loadNow("ChildName"));
        engine_.runFrames(2);
        NameEntry* entry = scenes::findFirst<NameEntry>();
        EXPECT_NE(entry, nullptr);
        return *entry;
    }

    std::string field() const {
        return scenes::active()->find("Interface/FieldBox/Field")->getComponent<Text>()->text;
    }

    engine::Engine engine_;
};

TEST_F(NameScreen, KeysTypeCapitalsWhereANameOrWordStartsAndDeleteTakesOneCodePoint) {
    NameEntry& entry = open();
    EXPECT_TRUE(input::textInputActive()) << "the field asks for text while it is open";
    for (const char* key : {"A", "N", "N", "A", " ", "L", "I", "3"}) {
        entry.Press(key);
    }
    EXPECT_EQ(entry.name(), "Anna Li3");
    EXPECT_EQ(field(), "Anna Li3|");
    entry.Type("ก่");
    entry.Delete();
    EXPECT_EQ(entry.name(), "Anna Li3ก") << "the tone mark goes first";
    entry.ShowPage(1);
    EXPECT_FALSE(scenes::active()->find("Interface/Latin")->activeSelf());
    EXPECT_TRUE(scenes::active()->find("Interface/ThaiConsonants")->activeSelf());
}

// Without a data folder no name can be stored: Done says so and stays.
TEST_F(NameScreen, ANameThatCannotBeStoredKeepsTheScreenWithItsMessage) {
    NameEntry& entry = open();
    entry.Type("Ben");
    EXPECT_FALSE(entry.Done());
    engine_.runFrame();
    EXPECT_EQ(scenes::activeName(), "ChildName");
    EXPECT_TRUE(entry.notSaved.require("notSaved").activeSelf());
    EXPECT_EQ(children::all().front().name, "");
    EXPECT_TRUE(input::textInputActive());
    entry.Cancel();
    EXPECT_FALSE(input::textInputActive()) << "the field gives text input back as it closes";
}

}  // namespace
}  // namespace ft::kids
