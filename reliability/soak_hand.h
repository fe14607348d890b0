// The soak's player: one finger and the pointer, each pressing, moving and
// lifting at random, from a seed.
#pragma once

#include <algorithm>
#include <random>

#include "engine/core/input_state.h"

namespace ft::reliability {

// Feeds random touch and pointer events to an input state, one step per call of feed. Each call
// advances the finger first and then the pointer; both are either up or down and keep their last
// position between calls. They draw from one generator, so the seed, the sizes passed and the
// number of calls settle the whole sequence.
class RandomHand {
public:
    explicit RandomHand(unsigned seed) : random_(seed) {}

    // Width and height must not be negative: the distributions and std::clamp need a lower bound
    // no greater than the upper one.
    void feed(ft::engine::InputState& input, int width, int height) {
        std::uniform_real_distribution<float> x(0.0f, static_cast<float>(width));
        std::uniform_real_distribution<float> y(0.0f, static_cast<float>(height));
        std::uniform_real_distribution<float> step(-40.0f, 40.0f);
        std::uniform_real_distribution<float> chance(0.0f, 1.0f);
        auto clamp = [&](Vec2 p) {
            return Vec2{std::clamp(p.x, 0.0f, static_cast<float>(width)),
                        std::clamp(p.y, 0.0f, static_cast<float>(height))};
        };
        if (!fingerDown_) {
            if (chance(random_) < 0.05f) {
                finger_ = {x(random_), y(random_)};
                input.touchEvent(0, TouchPhase::Began, finger_);
                fingerDown_ = true;
            }
        } else if (chance(random_) < 0.02f) {
            input.touchEvent(0, chance(random_) < 0.9f ? TouchPhase::Ended : TouchPhase::Cancelled,
                             finger_);
            fingerDown_ = false;
        } else if (chance(random_) < 0.8f) {
            // Reached in 0.98 * 0.8, about 78%, of the calls that find the finger down; in roughly
            // 20% it rests and sends nothing.
            finger_ = clamp({finger_.x + step(random_), finger_.y + step(random_)});
            input.touchEvent(0, TouchPhase::Moved, finger_);
        }
        if (!pointerDown_) {
            if (chance(random_) < 0.03f) {
                pointer_ = {x(random_), y(random_)};
                input.pointerDown(pointer_);
                pointerDown_ = true;
            }
        } else if (chance(random_) < 0.1f) {
            input.pointerUp(pointer_);
            pointerDown_ = false;
        } else {
            pointer_ = clamp({pointer_.x + step(random_), pointer_.y + step(random_)});
            input.pointerMove(pointer_);
        }
    }

private:
    std::mt19937 random_;
    bool fingerDown_ = false;
    bool pointerDown_ = false;
    Vec2 finger_{0.0f, 0.0f};
    Vec2 pointer_{0.0f, 0.0f};
};

}  // namespace ft::reliability
