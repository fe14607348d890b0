// Pointer input for tests, as a table of frames: what the pointer does on
// each listed frame (counted from `first`), fed through the engine's input
// feeder in place of a device.
#pragma once

#include <map>

#include "engine/core/engine.h"
#include "engine/core/input_state.h"
#include "platform/math.h"

namespace ft::test {

enum class Act { Down, Move, Up };
struct Step {
    Act act;
    Vec2 at;
};
using Steps = std::map<long long, Step>;

// Feeds `steps` to `engine`, step k on engine frame `first + k`.
inline void feedPointer(engine::Engine& engine, Steps steps, long long first) {
    engine.setInputFeeder(
        [steps = std::move(steps), first](long long frame, engine::InputState& in) {
            auto it = steps.find(frame - first);
            if (it == steps.end()) {
                return;
            }
            switch (it->second.act) {
                case Act::Down:
                    in.pointerDown(it->second.at);
                    break;
                case Act::Move:
                    in.pointerMove(it->second.at);
                    break;
                case Act::Up:
                    in.pointerUp(it->second.at);
                    break;
            }
        });
}

}  // namespace ft::test
