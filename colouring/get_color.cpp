// Picking a colour: every swatch casts the same pointer ray and decides for itself.
#include "colouring/get_color.h"

#include <string>

#include "colouring/pointer_ray.h"
#include "colouring/start_checks.h"
#include "platform/kind.h"
#include "platform/object.h"

namespace ft::colouring {

// Every swatch runs this code on the same pointer, and none calls another. The swatch that finds
// itself under the ray slides out and writes SelectColor into its regions, which read it on their
// following frames; the others see a tagged object that is not themselves and slide back. A hit on
// an untagged object moves no swatch.
FT_COMPONENT(GetColor, "GetColor") {
    k.field("paint", &GetColor::paint);
    k.field("SelectColor", &GetColor::SelectColor);
    k.field("SelectPos", &GetColor::SelectPos);
    k.field("UnSelectPos", &GetColor::UnSelectPos);
}

void GetColor::onStart() {
    checkAtStart(*this, [this] { needAll(paint, "paint"); });
}

void GetColor::onFrame() {
    GetColorWithMouse();
}

void GetColor::GetColorWithMouse() {
    const Aim aim = heldPointer();
    pickUnder(aim.screen, aim.acting);
}

void GetColor::GetColorWithTouch() {
    if (const auto aim = firstTouchIn(TouchPhase::Began)) {
        pickUnder(aim->screen, aim->acting);
    }
}

void GetColor::pickUnder(Vec2 screen, bool picking) {
    ray = rayThrough(screen);
    // No cast is made without a pick, so hit keeps the result of the last one.
    if (!picking) {
        return;
    }
    GameObject* under = castRay(ray, hit);
    if (!under) {
        return;
    }
    const bool mine = under == &gameObject();
    const bool tagged = under->tag() == kSwatchTag;
    if (mine) {
        if (tagged) {
            slideTo(SelectPos);
        }
        // An untagged swatch still colours, it only stays where it is.
        for (std::size_t i = 0; i < paint.size(); ++i) {
            paint[i].require("paint[" + std::to_string(i) + "]").color = SelectColor;
        }
    } else if (tagged) {
        slideTo(UnSelectPos);
    }
}

void GetColor::slideTo(float x) {
    // The two places differ in x only: y is kept, and z is set to 0.
    const Vec3 at = gameObject().position();
    gameObject().setPosition({x, at.y, 0.0f});
}

}  // namespace ft::colouring
