// A piece of a matching stage: it follows the first finger while the finger
// is over it, and when the finger lifts over a place with the piece's tag the
// place's picture shows; the piece then goes back to where it started.
#pragma once

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace ft::colouring {

class Darging : public Component {
public:
    // Where the piece rests; taken from its own position when it starts.
    Vec2 initialPosition{0.0f, 0.0f};
    // The grab offset: finger point minus piece position, taken when a touch
    // begins on the piece.
    float deltaX = 0.0f;
    float deltaY = 0.0f;
    // This frame's touch ray, and what the release test's cast hit.
    Ray ray;
    RaycastHit hit;

    void onStart() override;
    void onFrame() override;

    // Follows the first touch (the live input).
    void MoveObjectWithTouch();
    // The same fed from pointer button 0; not called by the frame loop.
    void MoveObjectWithMouse();

private:
    enum class Step { Grab, Follow, Release, None };
    void act(Step step, Vec2 screen);
};

}  // namespace ft::colouring
