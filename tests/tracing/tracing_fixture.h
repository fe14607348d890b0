// A small stage for the tracing tests: an engine on the fixed 60 fps step
// over a content folder of its own, a camera looking at a stage collider that
// every touch ray meets, a follower with its controller and moving sound, and
// scripted fingers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/polyline.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "tests/support/log_text.h"
#include "tests/support/touch_queue.h"
#include "tracing/stroke_end.h"

namespace ft::tracing::test {

namespace fs = std::filesystem;

inline fs::path freshContentDir() {
    static std::atomic<int> counter{0};
    fs::path dir = fs::temp_directory_path() /
                   ("ft-tracing-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    return dir;
}

inline engine::EngineConfig tracingConfig(const fs::path& contentDir) {
    engine::EngineConfig cfg;
    cfg.contentDir = contentDir;
    cfg.date = LocalDate{2021, 3, 5};
    return cfg;
}

// One pixel inside the screen that is far (in pixels) from every path point.
inline constexpr Vec2 kFar{900.0f, 500.0f};

class TracingFixture : public ::testing::Test {
protected:
    TracingFixture() : dir_(freshContentDir()), engine_(tracingConfig(dir_)) {
        write("anim/follower.anim.json", R"({
          "parameters": {"isPlay": false, "isEnd": false},
          "initial": "idle",
          "states": [{"name": "idle"}, {"name": "walk"}, {"name": "end", "loop": false}],
          "transitions": [
            {"from": "any", "to": "end", "when": {"isEnd": true}},
            {"from": "idle", "to": "walk", "when": {"isPlay": true}},
            {"from": "walk", "to": "idle", "when": {"isPlay": false}}
          ]
        })");
        scene_ = &scenes::create("Stage");
        auto& eye = scene_->createObject("Camera");
        eye.setPosition({0.0f, 0.0f, -10.0f});
        eye.addComponent<Camera>();
        stage_ = &scene_->createObject("Board");
        stage_->addComponent<BoxCollider>().size = {100.0f, 100.0f, 1.0f};
        touches_.feed(engine_);
    }
    ~TracingFixture() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void write(const std::string& relative, const std::string& text) const {
        const fs::path file = dir_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // An empty scene file, so that loading `name` succeeds.
    void writeEmptyScene(const std::string& name) const {
        write("scenes/" + name + ".json", R"({"objects": []})");
    }

    Scene& scene() { return *scene_; }
    GameObject& object(const std::string& name, Vec3 at = {0.0f, 0.0f, 0.0f}) {
        GameObject& o = scene_->createObject(name);
        o.setPosition(at);
        return o;
    }
    // The collider that the touch rays meet.
    Collider& stage() { return stage_->requireComponent<Collider>("collider"); }

    // A silent clip of `seconds` (a whole number of 1/44100 s).
    Ref<AudioClip> clip(float seconds) {
        const auto frames = static_cast<std::size_t>(seconds * 44100.0f);
        clips_.push_back(std::make_unique<AudioClip>(44100, 1, std::vector<std::int16_t>(frames)));
        return Ref<AudioClip>(*clips_.back());
    }
    AudioSource& sound(GameObject& on, float seconds) {
        auto& s = on.addComponent<AudioSource>();
        s.clip = clip(seconds);
        return s;
    }

    // The follower: controller with "isPlay" and "isEnd", a looping moving
    // sound and a sprite renderer.
    GameObject& follower(Vec3 at = {0.0f, 0.0f, 0.0f}) {
        GameObject& o = object("Follower", at);
        o.addComponent<Animator>().controller =
            assets::load<AnimatorController>("anim/follower.anim.json");
        sound(o, 1.0f).loop = true;
        o.addComponent<SpriteRenderer>();
        return o;
    }
    static Animator& animator(GameObject& o) { return o.requireComponent<Animator>("animator"); }
    static AudioSource& steps(GameObject& o) { return o.requireComponent<AudioSource>("sound"); }

    // Decorations for a last stroke: four objects and one with a playing sound.
    template <class End>
    End& decorations(const std::string& prefix = "") {
        GameObject& holder = object(prefix + "Decorations");
        End& end = holder.addComponent<End>();
        for (int i = 0; i < 5; ++i) {
            end.item.emplace_back(object(prefix + "Decoration" + std::to_string(i)));
        }
        sound(*end.item[4], 60.0f).play();
        return end;
    }
    static bool decorationsHidden(const StrokeEndBase& end) {
        for (int i = 0; i < 4; ++i) {
            if (end.item[static_cast<std::size_t>(i)]->activeSelf()) {
                return false;
            }
        }
        return !end.item[4]->requireComponent<AudioSource>("sound").isPlaying();
    }

    // Fingers: events are applied at the start of the next frame.
    void touch(int id, TouchPhase phase, Vec2 at) { touches_.push(id, phase, at); }
    void frame() { engine_.runFrame(); }
    void frames(int count) { engine_.runFrames(count); }
    // A frame on which finger `id` goes down at `at`.
    void press(Vec2 at = kFar, int id = 0) {
        touch(id, TouchPhase::Began, at);
        frame();
    }
    // `count` frames on each of which finger `id` moves (by one pixel, back
    // and forth around `at`).
    void moveFrames(int count, Vec2 at = kFar, int id = 0) {
        for (int i = 0; i < count; ++i) {
            touch(id, TouchPhase::Moved, {at.x + static_cast<float>(i % 2), at.y});
            frame();
        }
    }
    void lift(int id = 0) {
        touch(id, TouchPhase::Ended, kFar);
        frame();
        frame();  // the finger is gone on the frame after it ended
    }

    int errors(const std::string& part = {}) const { return log_.count(log::Level::Error, part); }
    int warnings(const std::string& part = {}) const {
        return log_.count(log::Level::Warning, part);
    }
    // Every line logged so far, for failure messages.
    std::string logText() const { return ft::test::logText(log_); }

private:
    // Declared before the engine, so that they outlive it.
    ft::test::TouchQueue touches_;
    std::vector<std::unique_ptr<AudioClip>> clips_;

protected:
    const fs::path dir_;
    engine::Engine engine_;
    engine::LogCapture log_;

private:
    Scene* scene_ = nullptr;
    GameObject* stage_ = nullptr;
};

}  // namespace ft::tracing::test
