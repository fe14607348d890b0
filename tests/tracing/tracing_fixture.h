// A small stage for the tracing tests: an engine on the fixed 60 fps step
// over a content folder of its own, a camera looking at a stage collider that
// every touch ray meets, a follower with its controller and moving sound, and
// scripted fingers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/polyline.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "tests/support/stage_fixture.h"
#include "tracing/stroke_end.h"

namespace ft::tracing::test {

namespace fs = std::filesystem;

// One pixel inside the screen that is far (in pixels) from every path point.
inline constexpr Vec2 kFar{900.0f, 500.0f};

class TracingFixture : public ft::test::StageFixture {
protected:
    TracingFixture() : StageFixture("ft-tracing", ft::test::onTestDay()) {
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
        makeStage("Stage");
        board_ = &object("Board");
        board_->addComponent<BoxCollider>().size = {100.0f, 100.0f, 1.0f};
        input_.feed(engine_);
    }

    void write(const std::string& relative, const std::string& text) const {
        const fs::path file = dir_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // The collider that the touch rays meet.
    Collider& stage() { return board_->requireComponent<Collider>("collider"); }

    AudioSource& sound(GameObject& on, float seconds) {
        auto& s = on.addComponent<AudioSource>();
        s.clip = silentClip(seconds);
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
    void touch(int id, TouchPhase phase, Vec2 at) { input_.push(id, phase, at); }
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

private:
    GameObject* board_ = nullptr;  // the collider every touch ray meets
};

}  // namespace ft::tracing::test
