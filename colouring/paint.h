// A paintable region of a colouring picture: while the pointer is held on it,
// its overlay fades in with the picked colour, its alpha the time rubbed so
// far, until it is opaque; from then on it keeps its colour.
#pragma once

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace ft::colouring {

// The tag of every region object.
inline constexpr const char* kRegionTag = "isPaint";

class Paint : public Component {
public:
    // The colour the region is painted with; the swatches write it, and a
    // value set in the scene holds until the first pick.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Seconds rubbed so far, over every touch; used as the alpha itself.
    float a = 0.0f;

    void onStart() override;
    void onFrame() override;

    // Rubs under the primary pointer while its button is held (the live input).
    void PaintWithMouse();
    // The same, fed from the first touch on the frames it moves; not called
    // by the frame loop.
    void PaintWithTouch();

private:
    void rubUnder(Vec2 screen, bool rubbing);

    // This frame's pointer ray and what it hit.
    Ray ray;
    RaycastHit hit;
    // The colour applied this frame: color's red, green and blue, alpha `a`.
    Color currentColor{1.0f, 1.0f, 1.0f, 0.0f};
};

}  // namespace ft::colouring
