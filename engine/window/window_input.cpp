// Turns the window's SDL events into touches, pointer events and quit
// requests; see window_input.h for the rules.
#include "engine/window/window_input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"

namespace ft::engine {
namespace {

constexpr float kCornerFraction = 0.1f;  // of the screen's shorter side
// Wins when a tenth of the shorter side is smaller: a 1280x720 screen gets a 72 pixel corner, one
// 600 pixels high would get 60 and so gets 64.
constexpr float kCornerMinimum = 64.0f;  // pixels, so small windows keep a finger-sized corner

}  // namespace

WindowInput::WindowInput(Options options) : options_(options) {}

// Sizes are raised to at least 1 because mousePosition divides by the window's size and windowRect
// by the screen's; a size reported as zero would otherwise give infinite or NaN positions.
void WindowInput::setSizes(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    screenW_ = std::max(screenWidth, 1);
    screenH_ = std::max(screenHeight, 1);
    windowW_ = std::max(windowWidth, 1);
    windowH_ = std::max(windowHeight, 1);
}

Vec2 WindowInput::fingerPosition(float x, float y) const {
    // On a 1280x720 screen a finger at (0.25, 0.25), near the top left, lands at (320, 540).
    return {x * static_cast<float>(screenW_), (1.0f - y) * static_cast<float>(screenH_)};
}

Vec2 WindowInput::mousePosition(int x, int y) const {
    // Mouse events come in window coordinates, so they are scaled up to pixels before y is
    // flipped: with a 1280x720 window on a 2560x1440 drawable, the mouse at (100, 50) becomes
    // (200, 1340).
    const float sx = static_cast<float>(screenW_) / static_cast<float>(windowW_);
    const float sy = static_cast<float>(screenH_) / static_cast<float>(windowH_);
    return {static_cast<float>(x) * sx, static_cast<float>(screenH_) - static_cast<float>(y) * sy};
}

int WindowInput::freeId() const {
    // The mouse's id counts as taken along with the fingers', so the two never share a touch. With
    // ids 0 and 2 in use the answer is 1. The loop ends because only finitely many ids are held at
    // once.
    for (int id = 0;; ++id) {
        const bool taken = (mouseFinger_ && *mouseFinger_ == id) ||
                           std::any_of(fingers_.begin(), fingers_.end(),
                                       [id](const auto& entry) { return entry.second == id; });
        if (!taken) {
            return id;
        }
    }
}

void WindowInput::handle(const SDL_Event& event, InputState& input) {
    switch (event.type) {
        case SDL_FINGERDOWN: {
            // Device and finger together make the key, so equal finger ids on two devices stay two
            // touches.
            const FingerKey key{event.tfinger.touchId, event.tfinger.fingerId};
            auto it = fingers_.find(key);
            // A second down for a finger already down keeps its id (the
            // input state treats it as a move).
            const int id = it != fingers_.end() ? it->second : freeId();
            // Stored only after freeId has run: an entry created first would hold id 0 and make
            // that id look taken.
            fingers_[key] = id;
            input.touchEvent(id, TouchPhase::Began,
                             fingerPosition(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // A finger that went down before the window saw it is not ours.
            auto it = fingers_.find({event.tfinger.touchId, event.tfinger.fingerId});
            if (it == fingers_.end()) {
                break;
            }
            const bool up = event.type == SDL_FINGERUP;
            input.touchEvent(it->second, up ? TouchPhase::Ended : TouchPhase::Moved,
                             fingerPosition(event.tfinger.x, event.tfinger.y));
            if (up) {
                // Erased only after the Ended touch has gone out with its id; from here the next
                // finger down may get the same id.
                fingers_.erase(it);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) {
                break;
            }
            const Vec2 p = mousePosition(b.x, b.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                // Letting a second press through would give the mouse a new id while the old one
                // is still held, and the first touch would never get its Ended.
                if (mouseDown_) {
                    break;  // SDL repeats no downs; a lost up is not ours to invent
                }
                mouseDown_ = true;
                input.pointerDown(p);
                // Decided at the press and kept to its release, so a device
                // attached meanwhile cannot leave a finger down.
                if (options_.mouseTouch && !touchDevice_) {
                    mouseFinger_ = freeId();
                    input.touchEvent(*mouseFinger_, TouchPhase::Began, p);
                }
            } else {
                if (!mouseDown_) {
                    break;  // pressed outside the window
                }
                mouseDown_ = false;
                input.pointerUp(p);
                if (mouseFinger_) {
                    input.touchEvent(*mouseFinger_, TouchPhase::Ended, p);
                    mouseFinger_.reset();
                }
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            const Vec2 p = mousePosition(event.motion.x, event.motion.y);
            // The pointer follows the mouse with or without a button held, while the touch below
            // moves only between a press and its release.
            input.pointerMove(p);
            if (mouseFinger_) {
                input.touchEvent(*mouseFinger_, TouchPhase::Moved, p);
            }
            break;
        }
        case SDL_KEYDOWN:
            handleKey(event.key, input);
            break;
        case SDL_TEXTINPUT:
            // One that arrives after the field closed is dropped.
            if (input.textInputActive()) {
                input.textTyped(event.text.text);
            }
            break;
        case SDL_TEXTEDITING:
            if (input.textInputActive()) {
                input.composing(event.edit.text);
            }
            break;
        case SDL_TEXTEDITING_EXT:
            // The long form carries a pointer to its text instead of a fixed array, hence the
            // extra null test.
            if (input.textInputActive() && event.editExt.text) {
                input.composing(event.editExt.text);
            }
            break;
        case SDL_QUIT:
            // The close button, Alt-F4 or the desktop asking: a kiosk stays.
            if (!options_.kiosk) {
                quit_ = true;
            }
            break;
        default:
            break;
    }
}

// An open text field gets first claim on Backspace, Enter and Escape, and returning early keeps
// that Escape from quitting. Other keys fall through, so Ctrl+Shift+Q and F12 work while typing.
void WindowInput::handleKey(const SDL_KeyboardEvent& key, InputState& input) {
    if (input.textInputActive()) {
        const SDL_Keycode sym = key.keysym.sym;
        if (sym == SDLK_BACKSPACE) {
            input.keyPressed(Key::Backspace);  // held, it goes on deleting
            return;
        }
        if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_ESCAPE) {
            if (!key.repeat) {
                input.keyPressed(sym == SDLK_ESCAPE ? Key::Escape : Key::Enter);
            }
            return;
        }
    }
    // This also covers an Escape still held after it closed a text field: its repeats arrive with
    // no field active and must not quit the program.
    if (key.repeat) {
        return;
    }
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    // Tested without regard to the kiosk option, so this combination leaves in both modes; either
    // Ctrl and either Shift will do.
    if (key.keysym.sym == SDLK_q && ctrl && shift) {
        log::info("Ctrl+Shift+Q: leaving");
        quit_ = true;
    } else if (key.keysym.sym == SDLK_ESCAPE && !options_.kiosk) {
        quit_ = true;
    } else if (key.keysym.sym == SDLK_F12) {
        // Stays set until takeScreenshotRequest clears it, so several presses before that give one
        // screenshot.
        screenshot_ = true;
    }
}

SDL_Rect WindowInput::windowRect(Vec2 corner, Vec2 size) const {
    const float sx = static_cast<float>(windowW_) / static_cast<float>(screenW_);
    const float sy = static_cast<float>(windowH_) / static_cast<float>(screenH_);
    // SDL wants the upper edge measured from the top, so the height is added before flipping. With
    // a 2560x1440 screen in a 1280x720 window, corner (200, 100) and size (400, 80) give top 1260
    // and the rectangle (100, 630, 200, 40).
    const float top = static_cast<float>(screenH_) - (corner.y + size.y);
    return {static_cast<int>(std::lround(corner.x * sx)), static_cast<int>(std::lround(top * sy)),
            static_cast<int>(std::lround(size.x * sx)), static_cast<int>(std::lround(size.y * sy))};
}

float WindowInput::cornerSide() const {
    const float shorter = static_cast<float>(std::min(screenW_, screenH_));
    return std::max(kCornerMinimum, shorter * kCornerFraction);
}

bool WindowInput::inCorner(Vec2 p) const {
    const float side = cornerSide();
    const auto w = static_cast<float>(screenW_);
    const auto h = static_cast<float>(screenH_);
    // The outer edges are included because the flip puts mouse row 0 exactly at y = h. On 1280x720
    // the corner is x above 1208 up to 1280 and y above 648 up to 720; a position dragged past the
    // screen's edge does not count.
    return p.x <= w && p.x > w - side && p.y <= h && p.y > h - side;
}

void WindowInput::afterFrame(double now, const InputState& input) {
    if (!options_.kiosk) {
        return;
    }
    const Pointer& pointer = input.pointer();
    // The pointer is checked as well as the touches, since a mouse that is not acting as a finger
    // shows up only here.
    bool held = pointer.held && inCorner(pointer.position);
    for (const Touch& t : input.touches()) {
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled &&
            inCorner(t.position)) {
            held = true;
        }
    }
    if (!held) {
        // One frame with nothing in the corner starts the wait over. It is the corner that is
        // timed, not a particular finger, so another finger may take over without a break.
        cornerSince_.reset();
        return;
    }
    if (!cornerSince_) {
        cornerSince_ = now;
    }
    // A hold first seen at 10.0 leaves on the first frame at 13.0 or later. Testing quit_ keeps
    // the log line from repeating while the corner stays held.
    if (!quit_ && now - *cornerSince_ >= kKioskHold) {
        log::info("the top-right corner was held for three seconds: leaving");
        quit_ = true;
    }
}

}  // namespace ft::engine
