// The ray from the main camera through a screen point, as every swatch,
// region, piece and box of this folder builds it for itself each frame.
#pragma once

#include <optional>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace ft {
class GameObject;
}

namespace ft::colouring {

// Where a component aims this frame (pixels), and whether its input acts.
struct Aim {
    Vec2 screen{0.0f, 0.0f};
    bool acting = false;
};
// The primary pointer, acting while button 0 is held: the live input.
Aim heldPointer();
// The first touch, acting when it is in `phase`; nothing without a touch.
// The touch-driven twins read it.
std::optional<Aim> firstTouchIn(TouchPhase phase);

// The main camera's ray through `screen` (pixels).
Ray rayThrough(Vec2 screen);

// Casts `ray` into `hit`; the object that owns the hit collider, or nullptr
// when the ray meets nothing.
GameObject* castRay(const Ray& ray, RaycastHit& hit);

}  // namespace ft::colouring
