// A colour swatch: touched, it slides out to its picked place and hands its
// colour to the regions; touching another swatch slides it back.
#pragma once

#include <vector>

#include "colouring/paint.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/ref.h"

namespace ft::colouring {

// The tag of every swatch object.
inline constexpr const char* kSwatchTag = "Paint";

class GetColor : public Component {
public:
    // The regions this swatch colours.
    std::vector<Ref<Paint>> paint;
    // The colour handed to the regions (its alpha never reaches an overlay).
    Color SelectColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The swatch's x while it is the picked one, and while another is.
    float SelectPos = 0.0f;
    float UnSelectPos = 0.0f;

    void onStart() override;
    void onFrame() override;

    // Picks under the primary pointer while its button is held (the live input).
    void GetColorWithMouse();
    // The same, fed from the first touch on the frame it begins; not called
    // by the frame loop.
    void GetColorWithTouch();

private:
    void pickUnder(Vec2 screen, bool picking);
    void slideTo(float x);

    // This frame's pointer ray and what it hit.
    Ray ray;
    RaycastHit hit;
};

}  // namespace ft::colouring
