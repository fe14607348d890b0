// The window service: made by openWindow, kept per engine; the drawing
// service owns the SDL window itself (see renderer.h).
#include "engine/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/draw/gpu_kernels.h"
#include "engine/draw/renderer.h"
#include "engine/window/window_input.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

struct Window {
    SDL_Window* window = nullptr;  // owned by the drawing service
    std::optional<WindowInput> input;
    bool textInput = false;   // SDL's text input is started
    SDL_Rect textField{};     // where its candidates go, in window coordinates
    int eventsRead = 0;       // by the last pump
    bool holdEvents = false;  // the next pump leaves the queue for the one after
    // The event that ended a wait (waitForWindowEvent), taken from SDL's
    // queue and read first by the next pump that reads events.
    std::optional<SDL_Event> carried;

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() {
        if (carried && carried->type == SDL_TEXTEDITING_EXT) {
            SDL_free(carried->editExt.text);
        }
    }
};

// SDL's text input follows the engine's: on while a text field is open, so
// the input method shows (and a physical keyboard's letters arrive as text)
// only then, with its candidates beside the field.
void followTextInput(Window& w, InputState& input) {
    if (input.textInputActive() && w.textInput) {
        // The field moves with the window's size: the candidates follow it.
        SDL_Rect field = w.input->windowRect(input.textFieldCorner(), input.textFieldSize());
        if (!SDL_RectEquals(&field, &w.textField)) {
            w.textField = field;
            SDL_SetTextInputRect(&field);
        }
    }
    if (input.textInputActive() == w.textInput) {
        return;
    }
    w.textInput = input.textInputActive();
    if (w.textInput) {
        w.textField = w.input->windowRect(input.textFieldCorner(), input.textFieldSize());
        SDL_SetTextInputRect(&w.textField);
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
        input.composing("");  // what was being composed goes with the field
    }
}

// The drawable size (pixels) and the window size (SDL's window coordinates).
void readSizes(SDL_Window* window, int& screenW, int& screenH, int& windowW, int& windowH) {
    SDL_GetWindowSize(window, &windowW, &windowH);
    screenW = windowW;
    screenH = windowH;
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
        SDL_GetRendererOutputSize(renderer, &screenW, &screenH);
    }
}

void followWindow(Engine& engine, Window& w) {
    int screenW = 0;
    int screenH = 0;
    int windowW = 0;
    int windowH = 0;
    readSizes(w.window, screenW, screenH, windowW, windowH);
    // A minimised window reports no size: keep the last one.
    if (screenW > 0 && screenH > 0) {
        engine.setScreenSize(screenW, screenH);
        w.input->setSizes(screenW, screenH, windowW, windowH);
    }
}

// The size a full-screen window is made at: the whole first display. SDL
// takes the display's size as a full-screen window's size at once, but it is
// the window manager that resizes the window itself; with none (a bare X
// server, a kiosk session without a desktop) a window made at another size
// keeps it, while SDL draws and maps the mouse for the display's size: the
// picture is cut and presses land off what they point at. Made at the
// display's size and place, the window covers the screen either way.
void useDisplaySize(Engine& engine) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return;  // the window cannot open either, and says why
    }
    // Video stays up for the window: stopping it here would close the only
    // connection to the display, and an X server resets when its last
    // client leaves, refusing the window's own connection a moment later.
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        engine.setScreenSize(bounds.w, bounds.h);
    }
}

void handleEvent(Engine& engine, Window& w, InputState& input, SDL_Event& event) {
    ++w.eventsRead;
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                followWindow(engine, w);
                repaintWindow(engine);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                repaintWindow(engine);
                break;
            default:
                break;
        }
    }
    w.input->handle(event, input);
    if (event.type == SDL_TEXTEDITING_EXT) {
        SDL_free(event.editExt.text);  // the long form's text is the reader's to free
    }
}

}  // namespace

bool openWindow(Engine& engine, const WindowOptions& options) {
    Window& w = engine.service<Window>();
    if (w.window) {
        return true;
    }
    const bool fullscreen = options.fullscreen || options.kiosk;
    if (options.kiosk) {
        // A kiosk stays on top when another program takes the focus.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // A kiosk compositor (a classroom stand's session) also offers X11
        // through Xwayland, which SDL would take first; the game draws on
        // the compositor itself. SDL_VIDEODRIVER, when set, still decides.
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!asked || !*asked) && wayland && *wayland) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
        }
    }
    engine.setScreenSize(options.width, options.height);
    // Video stays up for the window (see useDisplaySize); when it cannot
    // start, the window below says why.
    const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (fullscreen) {
        useDisplaySize(engine);
    }
    if (videoUp && options.videoStarted) {
        options.videoStarted();
    }
    const Uint32 flags = fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
    // Long compositions arrive whole, and the input method may show its own
    // list of candidates.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    w.window = presentInWindow(engine, options.title, flags | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) {
        return false;
    }
    // SDL starts with text input on; it stays off until a text field opens.
    SDL_StopTextInput();
    // With no display SDL falls back to drivers that show nothing; a window
    // nobody sees is no window, unless SDL_VIDEODRIVER asked for one.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        log::error(std::string("no display (SDL found only its \"") + driver +
                   "\" video driver; DISPLAY or WAYLAND_DISPLAY names a display)");
        w.window = nullptr;
        return false;
    }
    // Which display system the window is on, said once: a kiosk stand on
    // Wayland and a desktop on X11 behave alike, and the log shows which it was.
    const std::string system = !driver                              ? "an unknown display"
                               : SDL_strcmp(driver, "wayland") == 0 ? "Wayland"
                               : SDL_strcmp(driver, "x11") == 0     ? "X11"
                                                                    : driver;
    log::info("the window runs on " + system + " (SDL's \"" + (driver ? driver : "") +
              "\" video driver)");
    w.input.emplace(WindowInput::Options{options.kiosk, options.mouseTouch});
    followWindow(engine, w);
    // Where kernel programs run is decided on the window's renderer now, and
    // said once (headless runs decide at their first dispatch).
    kernelsOnGpu(engine);
    return true;
}

void pumpWindowEvents(Engine& engine, InputState& input) {
    Window& w = engine.service<Window>();
    if (!w.window) {
        return;
    }
    followWindow(engine, w);
    w.input->setTouchDeviceAttached(SDL_GetNumTouchDevices() > 0);
    followTextInput(w, input);
    w.eventsRead = 0;
    if (std::exchange(w.holdEvents, false)) {
        return;
    }
    if (w.carried) {
        SDL_Event first = *w.carried;
        w.carried.reset();
        handleEvent(engine, w, input, first);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        handleEvent(engine, w, input, event);
    }
}

bool windowReadEvents(Engine& engine) {
    return engine.service<Window>().eventsRead > 0;
}

void holdWindowEventsOneFrame(Engine& engine) {
    engine.service<Window>().holdEvents = true;
}

bool waitForWindowEvent(Engine& engine, double seconds) {
    Window& w = engine.service<Window>();
    if (!w.window) {
        return false;
    }
    if (w.carried) {
        return true;
    }
    const int ms = static_cast<int>(std::ceil(std::max(0.0, seconds) * 1000.0));
    // The event is taken (a wait that only looks stops at SDL's own marks
    // between its polls, which are no events) and the next pump reads it
    // first, before what came after it.
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms) != 1) {
        return false;
    }
    w.carried = event;
    return true;
}

SDL_Window* windowOf(Engine& engine) {
    return engine.service<Window>().window;
}

bool windowWantsToQuit(Engine& engine) {
    Window& w = engine.service<Window>();
    if (!w.input) {
        return false;
    }
    w.input->afterFrame(engine.now(), engine.input());
    return w.input->quitRequested();
}

bool windowWantsScreenshot(Engine& engine) {
    Window& w = engine.service<Window>();
    return w.input && w.input->takeScreenshotRequest();
}

}  // namespace ft::engine
