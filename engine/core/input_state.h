// Works out each frame's touches and primary pointer from raw events.
//
// A backend (the window, or an input script) reports raw events as they come;
// beginFrame() turns what arrived since the last frame into the phases that
// components read through platform/input.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace ft::engine {

// "began", "moved", "stationary", "ended" or "cancelled", as input scripts write them.
const char* touchPhaseName(TouchPhase phase);

class InputState {
public:
    // A finger event. `phase` is what happened to finger `id`: Began (down),
    // Moved, Stationary (still down, no movement), Ended (up) or Cancelled.
    void touchEvent(int id, TouchPhase phase, Vec2 position);
    // Mouse (or pen) events of the primary button.
    void pointerDown(Vec2 position);
    void pointerMove(Vec2 position);
    void pointerUp(Vec2 position);

    // Text entry: text typed or committed by an input method (UTF-8), the
    // input method's text being composed ("" when it is done), and the keys
    // a text field reads. They show on the next frame, in arrival order.
    void textTyped(std::string_view text);
    void keyPressed(Key key);
    void composing(std::string_view text);
    // Whether a text field asks for text, and where it is on screen: the
    // window follows this at the start of each frame.
    void setTextInput(bool active, Vec2 fieldCorner = {}, Vec2 fieldSize = {});
    bool textInputActive() const { return textInput_; }
    Vec2 textFieldCorner() const { return fieldCorner_; }
    Vec2 textFieldSize() const { return fieldSize_; }

    // Applies the events received since the previous call. Rules:
    // - a finger with no event this frame stays down where it was (Stationary);
    //   one that ended or was cancelled last frame is gone;
    // - a finger that goes down and up within one frame reports Began this
    //   frame and Ended the next, so no tap is lost;
    // - touches are ordered oldest finger first;
    // - while a finger is down the first finger drives the pointer (held while
    //   it is down, pressed on its Began frame, released on its Ended or
    //   Cancelled frame); otherwise the mouse events do.
    //
    // In detail:
    // - Events are applied in the order they arrived. A finger that went down
    //   and moved in one frame reports Began at its latest position (and its
    //   downPosition where it went down, for as long as it is down); one that
    //   moved and got a Stationary event reports Moved. A Stationary event keeps
    //   the finger where it was (its position is not used).
    // - One frame shows at most one down and one up per finger and per pointer:
    //   a second one (an up after a down, a down after an up, and a press after
    //   a release of the pointer or the other way round) waits for the next
    //   frame, and so does every event after it, so the order of events is kept
    //   exactly and nothing is lost.
    // - Moved, Stationary, Ended or Cancelled for a finger that is not down is
    //   ignored with one warning per event. Began for a finger that is already
    //   down is treated as Moved, with one warning; likewise pointerDown while
    //   the mouse button is down is treated as pointerMove, and pointerUp while
    //   it is up is ignored, each with one warning.
    // - The first finger is the one that went down while no other finger was
    //   down and the pointer was free. When it lifts while other fingers stay
    //   down the pointer is released and stays free until all fingers are up.
    //   The mouse drives the pointer only while no finger is down; a mouse
    //   press that holds the pointer keeps it until the button goes up, even if
    //   fingers go down meanwhile (they still show in touches()). Mouse moves
    //   with the button up move the pointer (hovering).
    void beginFrame();

    const std::vector<Touch>& touches() const { return touches_; }
    const Pointer& pointer() const { return pointer_; }
    const std::vector<Typed>& typed() const { return typed_; }
    const std::string& composition() const { return composition_; }

private:
    // Who holds the pointer.
    enum class Owner { None, Mouse, Finger };
    enum class Source { Touch, MouseDown, MouseMove, MouseUp };
    struct RawEvent {
        Source source = Source::Touch;
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        Vec2 position{0.0f, 0.0f};
    };

    // Applies one event; returns false (changing nothing) if it must wait for
    // the next frame.
    bool apply(const RawEvent& event);
    bool applyTouch(const RawEvent& event);
    bool applyMouse(const RawEvent& event);
    Touch* findTouch(int id);
    bool anyFingerDown() const;

    // The fingers of this frame, oldest first, including those that went up
    // this frame (they leave on the next one).
    std::vector<Touch> touches_;
    Pointer pointer_;
    Owner owner_ = Owner::None;
    int ownerFinger_ = 0;            // the first finger, when owner_ is Finger
    bool mouseHeld_ = false;         // the mouse button, whether or not it holds the pointer
    std::vector<RawEvent> pending_;  // arrived since the last beginFrame, or held back from it

    std::vector<Typed> typed_;         // this frame's
    std::vector<Typed> typedPending_;  // arrived since the last beginFrame
    std::string composition_;
    std::string compositionPending_;
    bool compositionChanged_ = false;
    bool textInput_ = false;
    Vec2 fieldCorner_{0.0f, 0.0f};
    Vec2 fieldSize_{0.0f, 0.0f};
};

}  // namespace ft::engine
