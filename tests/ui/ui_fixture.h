// What the interface tests share: an engine over a temporary content folder
// (1280 x 720, fixed step, settings in memory, log captured), a scene built
// in code, small builders for canvases and rectangles, scripted pointer input
// and a component that records the calls events make.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input_state.h"
#include "engine/core/log_sink.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "tests/support/pointer_steps.h"
#include "tests/support/test_dir.h"

namespace ft::uitest {

// Notes every call made to it by name, as "Method(argument)".
class UiTestRecorder : public Component {
public:
    std::vector<std::string> calls;
    void ping() { calls.push_back("Ping()"); }
    void note(int v) { calls.push_back("Note(" + std::to_string(v) + ")"); }
    void value(bool v) { calls.push_back(std::string("Value(") + (v ? "true" : "false") + ")"); }
};

using test::Act;
using test::Step;

class UiFixture : public ::testing::Test {
protected:
    UiFixture() : content_(makeContentDir()) {
        engine::EngineConfig cfg;
        cfg.contentDir = content_;
        engine_ = std::make_unique<engine::Engine>(cfg);
        scene_ = &scenes::create("UiTest");
    }
    ~UiFixture() override {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(content_, ec);
    }

    engine::Engine& engine() { return *engine_; }
    Scene& scene() { return *scene_; }

    GameObject& canvas(const std::string& name, int sortingOrder = 0) {
        GameObject& o = scene_->createObject(name);
        o.addComponent<Canvas>().sortingOrder = sortingOrder;
        return o;
    }

    // A rectangle whose lower-left corner sits `corner` from its parent's
    // lower-left corner, `size` big.
    GameObject& box(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size) {
        GameObject& o = scene_->createObject(name, &parent);
        auto& t = o.addComponent<RectTransform>();
        t.anchorMin = t.anchorMax = t.pivot = {0.0f, 0.0f};
        t.anchoredPosition = corner;
        t.sizeDelta = size;
        return o;
    }

    // A button with its image on one object.
    Button& button(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size) {
        GameObject& o = box(parent, name, corner, size);
        o.addComponent<Image>();
        return o.addComponent<Button>();
    }

    Toggle& toggle(GameObject& parent, const std::string& name, Vec2 corner, bool on,
                   ToggleGroup* group = nullptr) {
        GameObject& o = box(parent, name, corner, {40.0f, 40.0f});
        o.addComponent<Image>();
        auto& t = o.addComponent<Toggle>();
        t.isOn = on;
        t.group = Ref<ToggleGroup>(group);
        return t;
    }

    UiTestRecorder& recorder() {
        if (!recorder_) {
            recorder_ = &scene_->createObject("Recorder").addComponent<UiTestRecorder>();
        }
        return *recorder_;
    }

    // Binds `event` to a method of the recorder, as a scene file would.
    void bind(SceneEvent& event, const std::string& method, MethodArg argument = {}) {
        EventBinding b;
        b.target = Ref<Component>(&recorder());
        b.method = method;
        b.hasArgument = !std::holds_alternative<std::monostate>(argument);
        b.argument = std::move(argument);
        event.bindings.push_back(std::move(b));
    }

    // Plays one pointer step on each listed frame while running `frames` frames.
    void play(std::map<long long, Step> steps, long long frames) {
        const long long first = engine_->frame() + 1;
        test::feedPointer(*engine_, std::move(steps), first);
        engine_->runFrames(frames);
        engine_->setInputFeeder(nullptr);
    }
    // A tap: down on frame 0, up on frame 2, at the same point.
    void tap(Vec2 at) { play({{0, {Act::Down, at}}, {2, {Act::Up, at}}}, 4); }

    int errors(const std::string& part = {}) const { return log_.count(log::Level::Error, part); }

    const std::filesystem::path content_;
    engine::LogCapture log_;

private:
    static std::filesystem::path makeContentDir() { return test::freshTestDir("ft-ui"); }

    std::unique_ptr<engine::Engine> engine_;
    Scene* scene_ = nullptr;
    UiTestRecorder* recorder_ = nullptr;
};

}  // namespace ft::uitest
