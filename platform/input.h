// Input as components read it: the touches of this frame and the primary
// pointer. Screen positions are pixels, origin at the bottom-left, y up.
#pragma once

#include <vector>

#include "platform/math.h"

namespace ft {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 position{0.0f, 0.0f};
    TouchPhase phase = TouchPhase::Began;
    // Where the finger went down. A finger that went down and moved within
    // one frame reports Began at its latest position; this is where it
    // touched first.
    Vec2 downPosition{0.0f, 0.0f};
};

struct Pointer {
    bool held = false;      // the primary button (or first finger) is down
    bool pressed = false;   // it went down this frame
    bool released = false;  // it went up this frame
    Vec2 position{0.0f, 0.0f};
};

namespace input {

// Touches of this frame, the oldest finger first.
int touchCount();
// Throws std::out_of_range for an index outside 0..touchCount()-1.
Touch touch(int index);
const std::vector<Touch>& touches();
// On a touch screen the first finger drives the pointer.
Pointer pointer();

}  // namespace input
}  // namespace ft
