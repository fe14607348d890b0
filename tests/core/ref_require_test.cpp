// A scene reference a component cannot do without: when it is missing, the
// error line names the object, the component and the field, for engine test
// components and for the game's own (records, language, flow).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flow/start_stage_timer.h"
#include "language/set_language_button.h"
#include "platform/component.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "records/sound_switches.h"
#include "tests/core/engine_fixture.h"

namespace ft {
namespace {

struct FieldUser : Component {
    Ref<GameObject> target;
    std::string seen;
    void onFrame() override { seen = target.require("target").name(); }
};
FT_COMPONENT(FieldUser, "CoreFieldUser") {
    k.field("target", &FieldUser::target);
}

class RefRequire : public test::EngineFixture {
protected:
    Scene& scene = scenes::create("Refs");
};

TEST_F(RefRequire, GivesTheTargetOrNamesTheFieldAndWhyItIsMissing) {
    GameObject& hall = scene.createObject("Hall");
    FieldUser& unset = scene.createObject("Unset", &hall).addComponent<FieldUser>();
    FieldUser& set = scene.createObject("Set", &hall).addComponent<FieldUser>();
    FieldUser& stale = scene.createObject("Stale", &hall).addComponent<FieldUser>();
    GameObject& gone = scene.createObject("Gone");
    set.target = hall;
    stale.target = gone;
    gone.destroy();  // at the end of frame 0, which still sees it

    frame();
    EXPECT_EQ(set.seen, "Hall");
    EXPECT_EQ(stale.seen, "Gone");
    EXPECT_EQ(errors("object Hall/Unset, component CoreFieldUser onFrame: target is not set"), 1)
        << errorText();
    frame();
    EXPECT_EQ(
        errors("object Hall/Stale, component CoreFieldUser onFrame: target has been destroyed"), 1)
        << errorText();
    EXPECT_EQ(errors(), 2) << errorText();
    EXPECT_EQ(unset.seen, "");
}

// Game components that once dereferenced directly and logged only
// "reference is not set".
TEST_F(RefRequire, GameComponentsNameTheMissingField) {
    struct Case {
        const char* object;
        std::function<void(GameObject&)> add;
        std::string line;
    };
    const Case cases[] = {
        {"Switches",
         [](GameObject& o) {
             auto& sound = o.addComponent<records::SoundSetting>();
             sound.SFXkey = "SFX";
             sound.MusicKey = "Music";
         },
         "object Switches, component SoundSetting onStart: SFX is not set"},
        {"Thai", [](GameObject& o) { o.addComponent<language::SetLanguageButton>(); },
         "object Thai, component SetLanguageButton onStart: toggle is not set"},
        {"Timer", [](GameObject& o) { o.addComponent<flow::StartStageTimer>(); },
         "object Timer, component StartStageTimer onStart: saveData is not set"},
    };
    for (const Case& c : cases) {
        c.add(scene.createObject(c.object));
    }
    frame();
    for (const Case& c : cases) {
        EXPECT_EQ(errors(c.line), 1) << c.object << "\n" << errorText();
    }
}

}  // namespace
}  // namespace ft
