// Dragging pieces onto their places: one finger, the piece's own 2D collider
// as the finger test, a 3D ray at the release point for the match.
#include "colouring/darging.h"

#include "colouring/pointer_ray.h"
#include "colouring/start_checks.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/sprite_renderer.h"

namespace ft::colouring {

FT_COMPONENT(Darging, "Darging") {
    k.field("initialPosition", &Darging::initialPosition);
    k.field("deltaX", &Darging::deltaX);
    k.field("deltaY", &Darging::deltaY);
}

namespace {

Collider2D& ownCollider(const GameObject& piece) {
    return piece.requireComponent<Collider2D>("2D collider (the piece's finger test)");
}

}  // namespace

void Darging::onStart() {
    const Vec3 at = gameObject().position();
    initialPosition = {at.x, at.y};
    // Without a collider of its own the finger test would pass wherever
    // nothing lies under the finger, and the piece would follow it anywhere.
    checkAtStart(*this, [this] { ownCollider(gameObject()); });
}

void Darging::onFrame() {
    MoveObjectWithTouch();
}

void Darging::MoveObjectWithTouch() {
    if (input::touchCount() == 0) {
        return;
    }
    const Touch first = input::touch(0);
    switch (first.phase) {
        case TouchPhase::Began:
            act(Step::Grab, first.position);
            break;
        case TouchPhase::Moved:
            act(Step::Follow, first.position);
            break;
        case TouchPhase::Ended:
            act(Step::Release, first.position);
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Cancelled:
            act(Step::None, first.position);
            break;
    }
}

void Darging::MoveObjectWithMouse() {
    const Pointer pointer = input::pointer();
    if (pointer.pressed) {
        act(Step::Grab, pointer.position);
    } else if (pointer.held) {
        act(Step::Follow, pointer.position);
    } else if (pointer.released) {
        act(Step::Release, pointer.position);
    }
}

void Darging::act(Step step, Vec2 screen) {
    const Vec3 world = Camera::requireMain().screenToWorld(screen, 0.0f);
    const Vec2 p{world.x, world.y};
    ray = rayThrough(screen);
    if (step == Step::None) {
        return;
    }
    GameObject& piece = gameObject();
    const bool overPiece = physics::overlapPoint(p) == &ownCollider(piece);
    const Vec3 at = piece.position();
    switch (step) {
        case Step::Grab:
            if (overPiece) {
                deltaX = p.x - at.x;
                deltaY = p.y - at.y;
            }
            break;
        case Step::Follow:
            if (overPiece) {
                piece.setPosition({p.x - deltaX, p.y - deltaY, 0.0f});
            }
            break;
        case Step::Release:
            // Back to rest before the match: a place that cannot show its
            // picture is an error of its own, and must not leave the piece
            // where it was dropped.
            piece.setPosition({initialPosition.x, initialPosition.y, 0.0f});
            if (overPiece) {
                GameObject* place = castRay(ray, hit);
                if (place && place->tag() == piece.tag()) {
                    place->requireComponent<SpriteRenderer>("sprite renderer (the place's picture)")
                        .setEnabled(true);
                }
            }
            break;
        case Step::None:
            break;
    }
}

}  // namespace ft::colouring
