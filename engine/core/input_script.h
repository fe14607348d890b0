// Input scripts: recorded touches and pointer presses replayed frame by frame
// by the headless runner (and the window, for scripted runs).
//
//   # comment
//   at FRAME touch ID PHASE X Y      PHASE: began moved stationary ended cancelled
//   at FRAME pointer down|move|up X Y
//   at FRAME type "TEXT"             text typed into an open text field
//   at FRAME key backspace|enter|escape
//   at FRAME compose "TEXT"          an input method's text not yet committed
//
// X and Y are screen pixels (origin bottom-left, y up). FRAME counts from 0
// and never goes backwards from one line to the next; ID is a non-negative
// whole number. Between lines a finger that is down stays down where it was
// and a pointer that is down stays held. docs/input-scripts.md has the details.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input_state.h"

namespace ft::engine {

// "FILE:LINE: what is wrong".
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputScript {
public:
    enum class Action { Touch, PointerDown, PointerMove, PointerUp, Type, Key, Compose };
    struct Event {
        long long frame = 0;
        Action action = Action::Touch;
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        Vec2 position{0.0f, 0.0f};
        std::string text;              // Type and Compose
        ft::Key key = ft::Key::Enter;  // Key
        int line = 0;
    };

    // Parses a whole script and checks it; throws InputScriptError for the
    // first bad line. `source` names the script in messages. Besides the
    // syntax it refuses frames that go backwards, a touch that moves or lifts
    // a finger that is not down, a began for a finger already down, pointer
    // down while down and pointer up while up (pointer move is always fine).
    static InputScript parse(std::string_view text, std::string_view source);
    // Scripts are typed or recorded: a few lines a frame for hours of play
    // stay well below this, and a device, a pipe or a runaway file cannot
    // make the run grow without end.
    static constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

    // Reads and parses a regular file of at most kMaxScriptBytes; anything
    // else is an InputScriptError naming it.
    static InputScript load(const std::filesystem::path& file);

    // Hands the events of `frame` to `input`, in script order. The runner
    // calls feed(n, input) and then input.beginFrame() at the start of frame n.
    void feed(long long frame, InputState& input) const;

    const std::vector<Event>& events() const { return events_; }
    // The frame of the last event, or -1 for a script without events.
    long long lastFrame() const;

private:
    std::vector<Event> events_;
};

}  // namespace ft::engine
