// Touch input for tests: touches a test queues reach the engine on its next
// frame, through the engine's input feeder in place of a device.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input_state.h"
#include "platform/input.h"
#include "platform/math.h"

namespace ft::test {

class TouchQueue {
public:
    // Finger `id` in `phase` at `at` (pixels), delivered on the next frame.
    void push(int id, TouchPhase phase, Vec2 at) { pending_.push_back({id, phase, at}); }
    // Makes `engine` take the queued touches each frame; the queue must
    // outlive the engine.
    void feed(engine::Engine& engine) {
        engine.setInputFeeder([this](long long, engine::InputState& in) {
            for (const Event& e : pending_) {
                in.touchEvent(e.id, e.phase, e.at);
            }
            pending_.clear();
        });
    }

private:
    struct Event {
        int id;
        TouchPhase phase;
        Vec2 at;
    };
    std::vector<Event> pending_;
};

}  // namespace ft::test
