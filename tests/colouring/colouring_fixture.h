// A small stage for the colouring and matching tests: an engine on a fixed
// step (60 fps unless a test asks for another) over a content folder of its
// own, a camera at the origin that sees 72 pixels per world unit, and one
// scripted finger (which also drives the pointer) placed by world position.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input_state.h"
#include "engine/core/log_sink.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/sprite_renderer.h"
#include "records/save_data.h"
#include "tests/support/stage_fixture.h"

namespace ft::colouring::test {

namespace fs = std::filesystem;

inline engine::EngineConfig stageConfig(double fps) {
    engine::EngineConfig cfg = ft::test::onTestDay();
    cfg.fixedStep = 1.0 / fps;
    return cfg;
}

class ColouringFixture : public ft::test::StageFixture {
protected:
    explicit ColouringFixture(double fps = 60.0) : StageFixture("ft-colouring", stageConfig(fps)) {
        makeStage("Stage", "Main Camera");
        input_.feed(engine_);
    }

    GameObject& object(const std::string& name, Vec3 at = {0.0f, 0.0f, 0.0f},
                       const std::string& tag = "Untagged") {
        GameObject& o = StageFixture::object(name, at);
        o.setTag(tag);
        return o;
    }
    // An object with a box the rays meet, `size` world units on each side.
    GameObject& solid(const std::string& name, Vec3 at, const std::string& tag, float size = 1.0f) {
        GameObject& o = object(name, at, tag);
        o.addComponent<BoxCollider>().size = {size, size, 1.0f};
        return o;
    }
    records::SaveData& timer(const std::string& stage) {
        auto& t = object("Timer").addComponent<records::SaveData>();
        t.nameStage = stage;
        return t;
    }
    static bool recorded(const std::string& stage) { return settings::hasKey(stage + "SaveTime"); }

    // Screen pixels of a world point.
    static Vec2 px(Vec2 world) { return {640.0f + world.x * 72.0f, 360.0f + world.y * 72.0f}; }

    // Finger `id` at a world point; each call runs one frame.
    void down(Vec2 world, int id = 0) { step(id, TouchPhase::Began, world); }
    void move(Vec2 world, int id = 0) { step(id, TouchPhase::Moved, world); }
    void up(Vec2 world, int id = 0) {
        lift(world, id);
        frame();  // the finger is gone on the frame after it ended
    }
    // Only the frame on which the finger ends.
    void lift(Vec2 world, int id = 0) { step(id, TouchPhase::Ended, world); }

private:
    void step(int id, TouchPhase phase, Vec2 world) {
        input_.push(id, phase, px(world));
        frame();
    }
};

}  // namespace ft::colouring::test
