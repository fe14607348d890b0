// Input as components read it: the touches of this frame and the primary
// pointer. Screen positions are pixels, origin at the bottom-left, y up.
#pragma once

#include <string>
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

// The keys a text field reads besides the text typed.
enum class Key { Backspace, Enter, Escape };

// One thing typed while a text field is open: text (a letter from a
// keyboard, or what an input method committed, in UTF-8) or a key.
struct Typed {
    std::string text;      // empty for a key
    Key key = Key::Enter;  // meaningful only when text is empty
    bool isKey() const { return text.empty(); }
};

namespace input {

// Touches of this frame, the oldest finger first.
int touchCount();
// Throws std::out_of_range for an index outside 0..touchCount()-1.
Touch touch(int index);
const std::vector<Touch>& touches();
// On a touch screen the first finger drives the pointer.
Pointer pointer();

// Text entry. A component that opens a text field asks for text input, and
// gives it back when the field closes (or the component goes away): in a
// window that is when the keyboard's letters and the system's input method
// (Thai, Chinese) reach the game, and Escape stops leaving the program.
// The field's rectangle on screen (its bottom-left corner and size, in
// pixels) is where the input method puts its list of candidates.
void startTextInput(Vec2 fieldCorner, Vec2 fieldSize);
void stopTextInput();
bool textInputActive();
// What was typed this frame, in order (empty while no field is open in a
// window; input scripts type whenever they say).
const std::vector<Typed>& typed();
// The text an input method is composing and has not committed yet, shown
// in the field where it will go; "" when none.
const std::string& composing();

}  // namespace input
}  // namespace ft
