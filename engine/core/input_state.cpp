// Turns raw touch and mouse events into each frame's touches and pointer.
// See input_state.h for the rules; the comments here say how they are kept.
#include "engine/core/input_state.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/log.h"

namespace ft::engine {
namespace {

bool isUp(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}

}  // namespace

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "unknown";
}

void InputState::touchEvent(int id, TouchPhase phase, Vec2 position) {
    pending_.push_back({Source::Touch, id, phase, position});
}

void InputState::pointerDown(Vec2 position) {
    pending_.push_back({Source::MouseDown, 0, TouchPhase::Began, position});
}

void InputState::pointerMove(Vec2 position) {
    pending_.push_back({Source::MouseMove, 0, TouchPhase::Moved, position});
}

void InputState::pointerUp(Vec2 position) {
    pending_.push_back({Source::MouseUp, 0, TouchPhase::Ended, position});
}

void InputState::textTyped(std::string_view text) {
    if (!text.empty()) {
        typedPending_.push_back({std::string(text), Key::Enter});
    }
}

void InputState::keyPressed(Key key) {
    typedPending_.push_back({"", key});
}

void InputState::composing(std::string_view text) {
    compositionPending_ = text;
    compositionChanged_ = true;
}

void InputState::setTextInput(bool active, Vec2 fieldCorner, Vec2 fieldSize) {
    textInput_ = active;
    fieldCorner_ = fieldCorner;
    fieldSize_ = fieldSize;
}

void InputState::beginFrame() {
    typed_ = std::move(typedPending_);
    typedPending_.clear();
    if (compositionChanged_) {
        composition_ = std::move(compositionPending_);
        compositionPending_.clear();
        compositionChanged_ = false;
    }

    // Fingers that went up last frame are gone; the rest stay where they were
    // unless an event says otherwise.
    std::erase_if(touches_, [](const Touch& t) { return isUp(t.phase); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
    }
    pointer_.pressed = false;
    pointer_.released = false;

    // Apply in arrival order until an event cannot be shown this frame; it and
    // everything after it wait for the next frame, so the order is kept.
    std::size_t applied = 0;
    while (applied < pending_.size() && apply(pending_[applied])) {
        ++applied;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(applied));
}

bool InputState::apply(const RawEvent& event) {
    return event.source == Source::Touch ? applyTouch(event) : applyMouse(event);
}

bool InputState::applyTouch(const RawEvent& event) {
    Touch* touch = findTouch(event.id);
    const bool down = touch != nullptr && !isUp(touch->phase);

    if (event.phase == TouchPhase::Began && !down) {
        if (touch != nullptr) {
            return false;  // it went up this frame; going down again shows next frame
        }
        const bool first = owner_ == Owner::None && !anyFingerDown();
        if (first && pointer_.released) {
            return false;  // the pointer was released this frame; press it next frame
        }
        touches_.push_back({event.id, event.position, TouchPhase::Began, event.position});
        if (first) {
            owner_ = Owner::Finger;
            ownerFinger_ = event.id;
            pointer_.held = true;
            pointer_.pressed = true;
            pointer_.position = event.position;
        }
        return true;
    }

    if (!down) {
        log::warning("input: touch " + std::to_string(event.id) + " " +
                     touchPhaseName(event.phase) + " but that finger is not down; ignored");
        return true;
    }

    const bool drivesPointer = owner_ == Owner::Finger && ownerFinger_ == event.id;
    switch (event.phase) {
        case TouchPhase::Began:
            log::warning("input: touch " + std::to_string(event.id) +
                         " began but that finger is already down; treated as moved");
            [[fallthrough]];
        case TouchPhase::Moved:
            touch->position = event.position;
            if (touch->phase != TouchPhase::Began) {
                touch->phase = TouchPhase::Moved;
            }
            if (drivesPointer) {
                pointer_.position = event.position;
            }
            return true;
        case TouchPhase::Stationary:
            return true;  // still down where it was; a Began or Moved this frame stands
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (touch->phase == TouchPhase::Began) {
                return false;  // down this frame; up shows next frame so the tap is not lost
            }
            touch->phase = event.phase;
            touch->position = event.position;
            if (drivesPointer) {
                owner_ = Owner::None;
                pointer_.held = false;
                pointer_.released = true;
                pointer_.position = event.position;
            }
            return true;
    }
    return true;
}

bool InputState::applyMouse(const RawEvent& event) {
    const bool mouseOwns = owner_ == Owner::Mouse;
    // The mouse moves a free pointer only while no finger is involved.
    const bool mayDrive = mouseOwns || (owner_ == Owner::None && !anyFingerDown());

    switch (event.source) {
        case Source::MouseDown:
            if (mouseHeld_) {
                log::warning("input: pointer down while it is already down; treated as a move");
                if (mouseOwns) {
                    pointer_.position = event.position;
                }
                return true;
            }
            if (mayDrive && pointer_.released) {
                return false;  // released this frame; the new press shows next frame
            }
            mouseHeld_ = true;
            if (mayDrive) {
                owner_ = Owner::Mouse;
                pointer_.held = true;
                pointer_.pressed = true;
                pointer_.position = event.position;
            }
            return true;
        case Source::MouseMove:
            if (mayDrive) {
                pointer_.position = event.position;
            }
            return true;
        case Source::MouseUp:
            if (!mouseHeld_) {
                log::warning("input: pointer up while it is not down; ignored");
                return true;
            }
            if (mouseOwns && pointer_.pressed) {
                return false;  // pressed this frame; the release shows next frame
            }
            mouseHeld_ = false;
            if (mouseOwns) {
                owner_ = Owner::None;
                pointer_.held = false;
                pointer_.released = true;
                pointer_.position = event.position;
            }
            return true;
        case Source::Touch:
            break;
    }
    return true;
}

Touch* InputState::findTouch(int id) {
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

bool InputState::anyFingerDown() const {
    return std::any_of(touches_.begin(), touches_.end(),
                       [](const Touch& t) { return !isUp(t.phase); });
}

}  // namespace ft::engine
