// The interface kinds as scene files name them: every field and published
// method of toggles, groups, labels and images, wired together in one file.
#include <cctype>
#include <fstream>
#include <string>

#include "engine/ui/ui_draw.h"
#include "ui_fixture.h"

namespace ft::uitest {
namespace {

// Loads a scene from JSON text and checks that one tap on a toggle reaches the other objects its
// event names. The text is expanded by withBoxes, written under the content folder and loaded by
// name, and a frame runs before the objects are looked up by path. The tap then has to change a
// label, an image and a second toggle.
class UiSceneKinds : public UiFixture {};

// Replaces each BOX_<x> of `text` with a RectTransform of a 50 x 50 box whose
// lower-left corner is at (x, 0) of its parent.
std::string withBoxes(std::string text) {
    // Searching again from the start after each replacement ends because the inserted text holds
    // no BOX_ itself. BOX_200 becomes a box at [200, 0].
    for (std::size_t at = text.find("BOX_"); at != std::string::npos; at = text.find("BOX_")) {
        std::size_t end = at + 4;
        // The cast matters because isdigit is undefined for negative char values.
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        // Copied before the replacement, which overwrites these characters.
        const std::string x = text.substr(at + 4, end - at - 4);
        text.replace(at, end - at,
                     R"({"kind": "RectTransform", "fields": {"anchorMin": [0, 0], )"
                     R"("anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
                         x + R"(, 0], "sizeDelta": [50, 50]}})");
    }
    return text;
}

TEST_F(UiSceneKinds, ATogglesEventDrivesLabelsImagesAndOtherTogglesByName) {
    const std::string scene = withBoxes(R"({
  "version": 1,
  "objects": [
    {"name": "Canvas", "components": [{"kind": "Canvas", "fields": {"sortingOrder": 3}}]},
    {"name": "Group", "parent": "Canvas",
     "components": [{"kind": "ToggleGroup", "fields": {"allowSwitchOff": true}}]},
    {"name": "Sound", "parent": "Canvas", "components": [BOX_0,
      {"kind": "Image", "fields": {"color": "#FFFFFF", "raycastTarget": true}},
      {"kind": "Toggle", "fields": {"isOn": true, "interactable": true, "group": "Canvas/Group",
        "graphic": "Canvas/Sound/Mark", "targetGraphic": "Canvas/Sound",
        "onValueChanged": [
          {"object": "Canvas/Label", "method": "SetText", "argument": "off"},
          {"object": "Canvas/Panel", "component": "Image", "method": "SetEnabled",
           "argument": false},
          {"object": "Canvas/Other", "method": "SetIsOn", "argument": true}]}}]},
    {"name": "Mark", "parent": "Canvas/Sound", "components": [BOX_0, {"kind": "Image"}]},
    {"name": "Label", "parent": "Canvas", "components": [BOX_200,
      {"kind": "Text", "fields": {"text": "on", "font": "sans", "fontSize": 20,
        "color": [0, 0, 0, 1], "alignment": 0}}]},
    {"name": "Panel", "parent": "Canvas", "components": [BOX_300, {"kind": "Image"}]},
    {"name": "Other", "parent": "Canvas", "components": [BOX_100,
      {"kind": "Image"}, {"kind": "Toggle", "fields": {"isOn": false}}]}
  ]
})");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // load. It does not create folders: "scenes" must already exist.
    std::ofstream(content_ / "scenes" / "UiKinds.json") << scene;
    scenes::load("UiKinds");
    engine().runFrame();
    Scene* loaded = scenes::active();
    ASSERT_NE(loaded, nullptr);
    // Makes sure the objects below come from this file and not from a scene that was active
    // before.
    ASSERT_EQ(loaded->name(), "UiKinds");
    auto& sound = *loaded->find("Canvas/Sound")->getComponent<Toggle>();
    auto& other = *loaded->find("Canvas/Other")->getComponent<Toggle>();
    auto& label = *loaded->find("Canvas/Label")->getComponent<Text>();
    auto& panel = *loaded->find("Canvas/Panel")->getComponent<Image>();
    auto& mark = *loaded->find("Canvas/Sound/Mark")->getComponent<Image>();

    // The middle of Sound's box, which spans 0 to 50; Other starts at 100, so its change can only
    // come from the event.
    tap({25.0f, 25.0f});
    EXPECT_FALSE(sound.isOn);
    // Mark is not in the event's list; it follows the toggle through the graphic field.
    EXPECT_FALSE(engine::imageShown(mark));
    EXPECT_EQ(label.text, "off");
    EXPECT_FALSE(panel.enabled());
    // Sound went off while Other goes on, so the method receives the argument written in the file,
    // not the toggle's new value.
    EXPECT_TRUE(other.isOn);
    EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace ft::uitest
