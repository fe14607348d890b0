// Dragging pieces onto their places: one finger, the piece's own 2D collider
// as the finger test, a 3D ray at the release point for the match.
#include "colouring/darging.h"

#include <algorithm>
#include <cmath>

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
    k.field("grabMargin", &Darging::grabMargin);
    k.field("hideOnMatch", &Darging::hideOnMatch);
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
            // Where the finger went down: a quick finger that already moved
            // in its first frame still grabs the piece it touched.
            act(Step::Grab, first.downPosition);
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
    // Should pressed and held both be true, the grab wins, so the offset is fresh before the first
    // follow.
    if (pointer.pressed) {
        act(Step::Grab, pointer.position);
    } else if (pointer.held) {
        act(Step::Follow, pointer.position);
    } else if (pointer.released) {
        act(Step::Release, pointer.position);
    }
}

void Darging::grow(Collider2D& collider) {
    if (grown_ || !(grabMargin > 0.0f)) {
        return;
    }
    // The margin is in world units; the collider's size is scaled by the object's.
    const Vec3 scale = gameObject().worldScale();
    if (auto* box = dynamic_cast<BoxCollider2D*>(&collider)) {
        restSize_ = box->size;
        box->size.x += scale.x != 0.0f ? 2.0f * grabMargin / std::abs(scale.x) : 0.0f;
        box->size.y += scale.y != 0.0f ? 2.0f * grabMargin / std::abs(scale.y) : 0.0f;
        grown_ = true;
    } else if (auto* circle = dynamic_cast<CircleCollider2D*>(&collider)) {
        const float larger = std::max(std::abs(scale.x), std::abs(scale.y));
        restRadius_ = circle->radius;
        circle->radius += larger > 0.0f ? grabMargin / larger : 0.0f;
        grown_ = true;
    }
}

void Darging::restore(Collider2D& collider) {
    if (!grown_) {
        return;
    }
    if (auto* box = dynamic_cast<BoxCollider2D*>(&collider)) {
        box->size = restSize_;
    } else if (auto* circle = dynamic_cast<CircleCollider2D*>(&collider)) {
        circle->radius = restRadius_;
    }
    grown_ = false;
}

void Darging::act(Step step, Vec2 screen) {
    const Vec3 world = Camera::requireMain().screenToWorld(screen, 0.0f);
    const Vec2 p{world.x, world.y};
    ray = rayThrough(screen);
    if (step == Step::None) {
        return;
    }
    GameObject& piece = gameObject();
    Collider2D& own = ownCollider(piece);
    // A touch that begins finds the collider as the scene set it (one that
    // was cancelled may have left it grown); the one that ends still finds
    // it grown, and puts it back.
    if (step == Step::Grab) {
        restore(own);
    }
    const bool overPiece = physics::overlapPoint(p) == &own;
    if (step == Step::Release) {
        restore(own);
    }
    const Vec3 at = piece.position();
    switch (step) {
        case Step::Grab:
            if (overPiece) {
                deltaX = p.x - at.x;
                deltaY = p.y - at.y;
                grow(own);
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
                    if (hideOnMatch) {
                        piece.setActive(false);
                    }
                }
            }
            break;
        case Step::None:
            break;
    }
}

}  // namespace ft::colouring
