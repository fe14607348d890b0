// The window's SDL events as the engine's raw input, and the ways out of the
// program.
//
// Fingers (SDL_FINGERDOWN, MOTION, UP) become touches with small ids, the
// lowest free one for each new finger. Their positions are normalised over
// the window, so they are scaled by the screen (the drawable size) and y is
// flipped: the screen's origin is its bottom-left corner. The left mouse
// button drives the primary pointer; mouse events SDL makes up from a finger
// (which == SDL_TOUCH_MOUSEID) are dropped, so a finger is never counted
// twice. With no touch device attached, the mouse also acts as a finger (the
// lowest free id, 0 when no other finger is down), so stages that read only
// touches can be played with a mouse.
//
// Text entry, while a text field asks for it (InputState::textInputActive):
// SDL_TEXTINPUT is the text typed or committed by the system's input method,
// SDL_TEXTEDITING (and its long form) what the input method is composing,
// and Backspace (repeating while held), Enter and Escape are the field's
// keys; Escape then closes the field and does not leave.
//
// Leaving: the window's close button (or Alt-F4), Escape, or Ctrl+Shift+Q.
// In a kiosk only two deliberate ways are left, because children tap and
// press everything: Ctrl+Shift+Q, or holding the top-right corner of the
// screen (finger or mouse) for three seconds: the corner where no screen
// puts a control (the way back is top-left on every screen).
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <utility>

#include "engine/core/input_state.h"

namespace ft::engine {

class WindowInput {
public:
    struct Options {
        bool kiosk = false;
        bool mouseTouch = true;  // the mouse acts as a finger while no touch device is attached
    };

    // How long the kiosk's corner must be held, in seconds.
    static constexpr double kKioskHold = 3.0;

    explicit WindowInput(Options options);

    // The screen in pixels (the drawable) and the window in SDL's window
    // coordinates, which mouse events use; they differ on high-density
    // displays.
    void setSizes(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
    // Whether a touch device is attached; the window asks SDL each frame.
    void setTouchDeviceAttached(bool attached) { touchDevice_ = attached; }

    // One SDL event: input goes to `input`, quit requests are noted.
    void handle(const SDL_Event& event, InputState& input);
    // A rectangle of the screen (pixels, origin bottom-left) in SDL's window
    // coordinates (origin top-left), as SDL_SetTextInputRect takes it.
    SDL_Rect windowRect(Vec2 corner, Vec2 size) const;
    // After a frame, with the frame's input and a real clock in seconds:
    // watches the kiosk's corner.
    void afterFrame(double now, const InputState& input);

    bool quitRequested() const { return quit_; }
    // True once after each press of F12 (a screenshot wanted), then false.
    bool takeScreenshotRequest() { return std::exchange(screenshot_, false); }
    // The side of the kiosk's corner square in pixels.
    float cornerSide() const;

private:
    using FingerKey = std::pair<SDL_TouchID, SDL_FingerID>;

    Vec2 fingerPosition(float x, float y) const;
    Vec2 mousePosition(int x, int y) const;
    int freeId() const;
    void handleKey(const SDL_KeyboardEvent& key, InputState& input);
    bool inCorner(Vec2 p) const;

    Options options_;
    int screenW_ = 1;
    int screenH_ = 1;
    int windowW_ = 1;
    int windowH_ = 1;
    bool touchDevice_ = false;
    bool quit_ = false;
    bool screenshot_ = false;
    std::map<FingerKey, int> fingers_;  // SDL finger -> our touch id
    std::optional<int> mouseFinger_;    // the id the mouse holds as a finger
    bool mouseDown_ = false;
    std::optional<double> cornerSince_;  // when the kiosk corner began to be held
};

}  // namespace ft::engine
