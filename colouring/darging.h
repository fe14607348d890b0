// A piece of a matching stage: it follows the first finger while the finger
// is over it, and when the finger lifts over a place with the piece's tag the
// place's picture shows; the piece then goes back to where it started (and,
// if the scene asks, is switched off there once matched).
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
    // World units by which the piece's own 2D collider reaches further on
    // every side while a touch that began on the piece is down, so that a
    // quick finger, which moves further in a frame than the piece is wide,
    // is still over the piece on the next frame. 0 keeps the collider as
    // set. Box and circle colliders grow; others keep their shape.
    float grabMargin = 0.0f;
    // A piece whose release finds its place is switched off once it is back
    // at rest, so its picture shows once, on the place.
    bool hideOnMatch = false;

    void onStart() override;
    void onFrame() override;

    // Follows the first touch (the live input).
    void MoveObjectWithTouch();
    // The same fed from pointer button 0; not called by the frame loop.
    void MoveObjectWithMouse();

private:
    enum class Step { Grab, Follow, Release, None };
    void act(Step step, Vec2 screen);
    // The collider grown by grabMargin while held, and back as it was set.
    void grow(Collider2D& collider);
    void restore(Collider2D& collider);

    // This frame's touch ray, and what the release test's cast hit.
    Ray ray;
    RaycastHit hit;

    // The collider's size or radius as the scene set it, while it is grown.
    bool grown_ = false;
    Vec2 restSize_{0.0f, 0.0f};
    float restRadius_ = 0.0f;
};

}  // namespace ft::colouring
