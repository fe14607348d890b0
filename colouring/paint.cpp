// Painting a region: one ray per frame, and only the region it hits fades in.
#include "colouring/paint.h"

#include "colouring/pointer_ray.h"
#include "colouring/start_checks.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"

namespace ft::colouring {

FT_COMPONENT(Paint, "Paint") {
    k.field("color", &Paint::color);
    k.field("a", &Paint::a);
}

void Paint::onStart() {
    checkAtStart(*this, [this] {
        gameObject().requireComponent<SpriteRenderer>("sprite renderer (the region's overlay)");
    });
}

void Paint::onFrame() {
    currentColor = {color.r, color.g, color.b, a};
    PaintWithMouse();
}

void Paint::PaintWithMouse() {
    const Aim aim = heldPointer();
    rubUnder(aim.screen, aim.acting);
}

void Paint::PaintWithTouch() {
    if (const auto aim = firstTouchIn(TouchPhase::Moved)) {
        rubUnder(aim->screen, aim->acting);
    }
}

void Paint::rubUnder(Vec2 screen, bool rubbing) {
    ray = rayThrough(screen);
    if (!rubbing) {
        return;
    }
    GameObject* under = castRay(ray, hit);
    if (!under || under->tag() != kRegionTag || under != &gameObject()) {
        return;
    }
    auto& overlay =
        under->requireComponent<SpriteRenderer>("sprite renderer (the region's overlay)");
    if (overlay.color.a >= 1.0f) {
        return;  // finished: it keeps its colour for good
    }
    // The alpha applied is the time before this frame's, so the first
    // painting frame shows alpha 0; it is not clamped at 1.
    a += time::deltaTime();
    overlay.color = currentColor;
}

}  // namespace ft::colouring
