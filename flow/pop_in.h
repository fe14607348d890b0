// A reward picture that pops in: each time its object is switched on, it
// grows from nothing to its own size, a little past it and back, after an
// optional delay. Several with staggered delays make a row of stars that
// appear one after another. An interface picture grows its rectangle; a
// picture in the world grows its object's scale.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace ft::flow {

class PopIn : public Component {
public:
    // Seconds from the object's switching on to the start of the pop.
    float delay = 0.0f;
    // Seconds the pop takes.
    float duration = 0.35f;

    // The size, as a share of the full one, `t` seconds into the pop
    // (0 before it, 1 after it, up to about 1.1 on the way).
    static float sizeAt(float t, float duration);

    // Shrinks the picture to nothing at once, so that it never shows at its
    // full size before the pop.
    void onEnable() override;
    void onFrame() override;

private:
    void resize(float share);

    bool measured_ = false;
    Vec2 fullSize_{0.0f, 0.0f};         // the rectangle's own size, for an interface picture
    Vec3 fullScale_{1.0f, 1.0f, 1.0f};  // the object's own scale otherwise
    float elapsed_ = 0.0f;
};

}  // namespace ft::flow
