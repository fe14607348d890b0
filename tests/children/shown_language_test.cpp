// Parts of the children's screens that are hidden when the screen applies
// the stored language and shown later (the area's "Yes, remove", the name
// screen's messages) are in the stored language when they show, not in the
// scene's own English; on the shipped scenes, in an engine on a data folder
// of two children.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "children/grownups_area.h"
#include "children/name_entry.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "platform/children.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "records/settings_keys.h"
#include "tests/support/test_dir.h"

namespace ft::kids {
namespace {

struct ShownLate {
    const char* scene;
    int language;                // 0 Thai, 2 Chinese
    std::function<bool()> show;  // false when it could not be shown
    const char* label;
    const char* text;
};

TEST(ShownLanguage, WhatAChildrensScreenShowsLateIsInTheStoredLanguage) {
    const auto askRemove = [] {
        scenes::findFirst<GrownupsArea>()->AskRemove();
        return true;
    };
    // A new child (the current one, no name yet) given Anna's name: taken.
    const auto taken = [] {
        NameEntry& entry = *scenes::findFirst<NameEntry>();
        entry.Type("anna");
        return !entry.Done();
    };
    const ShownLate cases[] = {
        {"Grownups.16_9", 0, askRemove, "Interface/ConfirmRemove/Label", "ลบเลย"},
        {"Grownups.4_3", 2, askRemove, "Interface/ConfirmRemove/Label", "确认删除"},
        {"ChildName", 0, taken, "Interface/Taken", "เด็กอีกคนใช้ชื่อนี้แล้ว"},
        {"ChildName", 2, taken, "Interface/Taken", "另一个孩子已经用了这个名字"},
    };
    for (const ShownLate& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " in language " + std::to_string(c.language));
        const std::filesystem::path dir = test::freshTestDir("ft-shown-language");
        engine::EngineConfig config;
        config.contentDir = std::filesystem::path(FT_SOURCE_DIR) / "content";
        config.dataDir = dir / "data";
        config.settleBackgroundLoads = true;
        engine::Engine engine(config);
        ASSERT_TRUE(children::rename(children::current(), "Anna"));
        const std::optional<int> added = children::add("", 1);
        ASSERT_TRUE(added && children::choose(*added));
        settings::setInt(records::kCurrentLanguage, c.language);

        ASSERT_TRUE(engine.sceneManager().loadNow(c.scene));
        engine.runFrames(2);
        const GameObject* label = scenes::active()->find(c.label);
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->activeInHierarchy()) << "hidden while the screen applies the language";
        ASSERT_TRUE(c.show());
        engine.runFrame();
        EXPECT_TRUE(label->activeInHierarchy());
        EXPECT_EQ(label->getComponent<Text>()->text, c.text);
    }
}

}  // namespace
}  // namespace ft::kids
