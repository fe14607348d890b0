// The desktop window: a shown, resizable (or full-screen) SDL window that
// the frame is presented in, its events read at the start of every frame,
// the screen following its drawable size, and the ways out of the program.
#pragma once

#include <functional>
#include <string>

#include "engine/core/input_state.h"

struct SDL_Window;

namespace ft::engine {

class Engine;

struct WindowOptions {
    std::string title = "Fingertrail";
    int width = 1280;  // in SDL's window coordinates; ignored when full screen
    int height = 720;
    bool fullscreen = false;
    // Full screen, and only deliberate gestures leave (see window_input.h).
    bool kiosk = false;
    bool mouseTouch = true;
    // Called once SDL's video runs, before the OpenGL driver loads (the
    // longer part of opening a window): work for other threads starts here.
    // Not before: starting video may start a helper program (a session bus)
    // by fork, and a child forked while another thread holds the allocator's
    // lock can hang there (it does under the sanitizers).
    std::function<void()> videoStarted;
};

// Opens the window for `engine`: frames are presented in it from the next
// frame on and the engine's screen takes its drawable size. False, after a
// logged error saying why, when no window can be opened (no display).
bool openWindow(Engine& engine, const WindowOptions& options);

// Reads the window's pending events into `input` and makes the screen the
// window's current drawable size. The runner calls it from the engine's
// input feeder, so a frame draws the input read at its start.
void pumpWindowEvents(Engine& engine, InputState& input);

// For the frame pacer (frame_pacer.h): whether the last pump read any
// event; the next pump leaves the events queued, for the pump after it; and
// a wait of at most `seconds` for the window's next event, true when one is
// queued (it stays queued).
bool windowReadEvents(Engine& engine);
void holdWindowEventsOneFrame(Engine& engine);
bool waitForWindowEvent(Engine& engine, double seconds);

// The engine's window, or nullptr when none is open.
SDL_Window* windowOf(Engine& engine);

// After a frame: true once the player asked to leave (see window_input.h).
// The kiosk's corner is timed on the engine's clock, a real one in windowed
// runs.
bool windowWantsToQuit(Engine& engine);

// After a frame: true once for each press of F12, the player asking for a
// screenshot of what the window shows.
bool windowWantsScreenshot(Engine& engine);

}  // namespace ft::engine
