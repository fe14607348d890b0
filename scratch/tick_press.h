// The rubbing stage's tick: a press starts the canvas's coverage check, as
// the tick always has; a press before enough is rubbed also gives a small
// "not yet": the tick wobbles and the hint hand shows what is left to do.
#pragma once

#include "flow/hint.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace ft::scratch {

class TickPress : public Component {
public:
    // The object that carries the canvas whose check a press starts.
    Ref<GameObject> canvas;
    // Optional: the hint hand, shown once the finger is off the tick.
    Ref<flow::Hint> hint;
    // The wobble: how long it lasts, and how far the tick swings to each
    // side (layout units for an interface element, else world units).
    float wobbleSeconds = 0.45f;
    float wobbleReach = 14.0f;

    void onStart() override;
    void onFrame() override;

    // What the tick's click calls.
    void Press();
    // Whether the tick is wobbling now.
    bool wobbling() const { return wobbled_ >= 0.0f; }

private:
    void place(float offset);

    float wobbled_ = -1.0f;  // seconds into the wobble; below 0 when still
    Vec2 rest_{0.0f, 0.0f};
    bool hintDue_ = false;
};

}  // namespace ft::scratch
