// The visible area of the main camera in world units, and a component that
// scales its object to the width of the screen.
#pragma once

#include "platform/component.h"

namespace ft::flow {

class ScreenSize {
public:
    // Twice the world x (y) of the camera's top-right viewport corner: the
    // visible width (height) for a camera centred on the origin.
    static float GetScreenToWorldWidth();
    static float GetScreenToWorldHeight();
};

// Sets its object's scale to (w, w, w), w the visible width: an object one
// world unit wide at scale 1 then spans the screen.
class Scaler : public Component {
public:
    void onStart() override;
};

}  // namespace ft::flow
