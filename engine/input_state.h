// Works out each frame's touches and primary pointer from raw events.
//
// A backend (the window, or an input script) reports raw events as they come;
// beginFrame() turns what arrived since the last frame into the phases that
// components read through platform/input.h.
#pragma once

#include <vector>

#include "platform/input.h"

namespace ft::engine {

class InputState {
public:
    // A finger event. `phase` is what happened to finger `id`: Began (down),
    // Moved, Stationary (still down, no movement), Ended (up) or Cancelled.
    void touchEvent(int id, TouchPhase phase, Vec2 position);
    // Mouse (or pen) events of the primary button.
    void pointerDown(Vec2 position);
    void pointerMove(Vec2 position);
    void pointerUp(Vec2 position);

    // Applies the events received since the previous call. Rules:
    // - a finger with no event this frame stays down where it was (Stationary);
    //   one that ended or was cancelled last frame is gone;
    // - a finger that goes down and up within one frame reports Began this
    //   frame and Ended the next, so no tap is lost;
    // - touches are ordered oldest finger first;
    // - while a finger is down the first finger drives the pointer (held while
    //   it is down, pressed on its Began frame, released on its Ended or
    //   Cancelled frame); otherwise the mouse events do.
    void beginFrame();

    const std::vector<Touch>& touches() const { return touches_; }
    const Pointer& pointer() const { return pointer_; }

private:
    struct RawEvent;
    struct Finger;
    // Implementation state lives in input_state.cpp; keep this header small.
    std::vector<Touch> touches_;
    Pointer pointer_;
    struct Pending;
    std::vector<std::vector<int>> reserved_;  // replaced by the implementation
};

}  // namespace ft::engine
