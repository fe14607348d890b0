// A box follows the pointer from one click on it to the next.
#include "colouring/box.h"

#include "colouring/pointer_ray.h"
#include "colouring/start_checks.h"
#include "platform/input.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/object.h"

namespace ft::colouring {

FT_COMPONENT(Box, "Box") {
    k.field("Yeet", &Box::Yeet);
}

FT_COMPONENT(DrahRay, "DrahRay") {}

void Box::onStart() {
    checkAtStart(*this, [this] {
        Rects = &gameObject().requireComponent<RectTransform>("RectTransform (the box's own)");
    });
}

void Box::onFrame() {
    if (!Yeet) {
        return;
    }
    // The pointer is in screen pixels already: the box's pivot is put under
    // it by moving the anchored position by the gap between the two. (Passing
    // the pixels through the camera's world-to-screen conversion would throw
    // the box far off the pointer.) The anchored position is in layout units,
    // so the gap is turned into them: on a scaled interface a gap added as
    // pixels overshoots, and the box swings further off every frame.
    RectTransform& rect = Rects.require("Rects");
    const Rect on = rect.screenRect();
    const Vec2 pivot{on.x + on.width * rect.pivot.x, on.y + on.height * rect.pivot.y};
    const float scale = rect.layoutScale();
    if (!(scale > 0.0f)) {
        return;  // an interface drawn at no size has no place under the pointer
    }
    rect.anchoredPosition += (input::pointer().position - pivot) / scale;
}

void DrahRay::onFrame() {
    const Pointer pointer = input::pointer();
    if (!pointer.pressed) {
        return;
    }
    RaycastHit hit;
    GameObject* under = castRay(rayThrough(pointer.position), hit);
    if (!under) {
        return;
    }
    log::info(under->name());
    Box* box = under->getComponent<Box>();
    if (box && under->tag() == kBoxTag) {
        log::info("Yeet");
        box->Yeet = !box->Yeet;
    }
}

}  // namespace ft::colouring
