// Pick-and-follow boxes of the interface: DrahRay clicks a box tagged
// "Target" on and off, and a box that is on follows the pointer.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::colouring {

// The tag of a box that a click picks up.
inline constexpr const char* kBoxTag = "Target";

class Box : public Component {
public:
    // While true the box follows the pointer.
    bool Yeet = false;
    // The box's own interface rectangle, taken when it starts.
    Ref<RectTransform> Rects;

    void onStart() override;
    void onFrame() override;
};

class DrahRay : public Component {
public:
    void onFrame() override;
};

}  // namespace ft::colouring
