// Input for tests: touches and pointer steps a test queues reach the engine
// on its next frame, in the order queued, through the engine's input feeder
// in place of a device.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input_state.h"
#include "platform/input.h"
#include "platform/math.h"

namespace ft::test {

class InputQueue {
public:
    // Finger `id` in `phase` at `at` (pixels), delivered on the next frame.
    void push(int id, TouchPhase phase, Vec2 at) {
        steps_.push_back([id, phase, at](engine::InputState& in) { in.touchEvent(id, phase, at); });
    }
    // The pointer (the mouse) at `at` (pixels), on the next frame.
    void pointerDown(Vec2 at) {
        steps_.push_back([at](engine::InputState& in) { in.pointerDown(at); });
    }
    void pointerMove(Vec2 at) {
        steps_.push_back([at](engine::InputState& in) { in.pointerMove(at); });
    }
    void pointerUp(Vec2 at) {
        steps_.push_back([at](engine::InputState& in) { in.pointerUp(at); });
    }
    // Makes `engine` take the queued input each frame; the queue must
    // outlive the engine.
    void feed(engine::Engine& engine) {
        engine.setInputFeeder([this](long long, engine::InputState& in) {
            for (const auto& step : steps_) {
                step(in);
            }
            steps_.clear();
        });
    }

private:
    std::vector<std::function<void(engine::InputState&)>> steps_;
};

}  // namespace ft::test
