// The window's SDL events as touches, pointer and quit requests, fed as
// plain event structs (no display needed): finger ids and positions, the
// mouse as pointer and as finger 0, dropped synthetic mouse events, the keys
// and buttons that leave, and the kiosk's corner.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input_state.h"
#include "engine/window/window_input.h"

namespace ft::engine {
namespace {

// Screen 1280x720; the window is half that in SDL's coordinates, as on a
// high-density display, so mouse positions are doubled.
class WindowInputTest : public ::testing::Test {
protected:
    explicit WindowInputTest(WindowInput::Options options = {}) : input_(options) {
        input_.setSizes(1280, 720, 640, 360);
    }

    void finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input_.handle(e, state_);
    }
    void button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint32 mouse = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = mouse;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        input_.handle(e, state_);
    }
    void motion(int x, int y, Uint32 mouse = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = mouse;
        e.motion.x = x;
        e.motion.y = y;
        input_.handle(e, state_);
    }
    // Starts the next frame and gives its touches.
    const std::vector<Touch>& frame() {
        state_.beginFrame();
        return state_.touches();
    }
    const Pointer& pointer() const { return state_.pointer(); }

    WindowInput input_;
    InputState state_;
};

::testing::AssertionResult isTouch(const Touch& t, int id, TouchPhase phase, float x, float y) {
    if (t.id == id && t.phase == phase && t.position.x == x && t.position.y == y) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "touch " << t.id << " phase " << static_cast<int>(t.phase) << " at (" << t.position.x
           << ", " << t.position.y << "), want touch " << id << " phase " << static_cast<int>(phase)
           << " at (" << x << ", " << y << ")";
}

TEST_F(WindowInputTest, FingersGetSmallIdsAndScreenPositionsFromTheBottomLeft) {
    finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f);
    auto* t = &frame();
    ASSERT_EQ(t->size(), 1u);
    EXPECT_TRUE(isTouch((*t)[0], 0, TouchPhase::Began, 320.0f, 360.0f));
    EXPECT_TRUE(pointer().pressed);

    // A second finger, on another device with the same SDL finger number.
    finger(SDL_FINGERMOTION, 1001, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 1001, 1.0f, 0.0f, 2);
    t = &frame();
    ASSERT_EQ(t->size(), 2u);
    EXPECT_TRUE(isTouch((*t)[0], 0, TouchPhase::Moved, 640.0f, 540.0f));
    EXPECT_TRUE(isTouch((*t)[1], 1, TouchPhase::Began, 1280.0f, 720.0f));
    EXPECT_EQ(pointer().position.x, 640.0f);

    // The first lifts; a new finger takes the lowest free id again.
    finger(SDL_FINGERUP, 1001, 0.5f, 0.25f);
    t = &frame();
    EXPECT_TRUE(isTouch((*t)[0], 0, TouchPhase::Ended, 640.0f, 540.0f));
    EXPECT_TRUE(pointer().released);
    finger(SDL_FINGERDOWN, 2002, 0.0f, 1.0f);
    t = &frame();
    ASSERT_EQ(t->size(), 2u);
    EXPECT_TRUE(isTouch((*t)[0], 1, TouchPhase::Stationary, 1280.0f, 720.0f));
    EXPECT_TRUE(isTouch((*t)[1], 0, TouchPhase::Began, 0.0f, 0.0f));

    // Motion or an up of a finger the window never saw go down is not ours.
    finger(SDL_FINGERMOTION, 3003, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 3003, 0.5f, 0.5f);
    t = &frame();
    EXPECT_EQ(t->size(), 2u);
}

TEST_F(WindowInputTest, MouseEventsMadeUpFromFingersAreDropped) {
    finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    button(SDL_MOUSEBUTTONDOWN, 320, 180, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    motion(10, 10, SDL_TOUCH_MOUSEID);
    const auto& t = frame();
    ASSERT_EQ(t.size(), 1u) << "the finger was counted twice";
    EXPECT_EQ(t[0].id, 0);
    finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    button(SDL_MOUSEBUTTONUP, 320, 180, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    frame();
    EXPECT_TRUE(pointer().released);
    EXPECT_EQ(pointer().position.x, 640.0f);
    // Had the made-up press counted, the mouse would still hold the pointer.
    frame();
    EXPECT_FALSE(pointer().held);
    EXPECT_TRUE(frame().empty());
}

TEST_F(WindowInputTest, MouseDrivesThePointerAndActsAsFingerZero) {
    motion(100, 50);  // hovering moves the pointer, no finger
    EXPECT_TRUE(frame().empty());
    EXPECT_FALSE(pointer().held);
    EXPECT_EQ(pointer().position.x, 200.0f);
    EXPECT_EQ(pointer().position.y, 620.0f);

    button(SDL_MOUSEBUTTONDOWN, 100, 50);
    auto* t = &frame();
    ASSERT_EQ(t->size(), 1u);
    EXPECT_TRUE(isTouch((*t)[0], 0, TouchPhase::Began, 200.0f, 620.0f));
    EXPECT_TRUE(pointer().pressed);
    motion(150, 60);
    t = &frame();
    EXPECT_TRUE(isTouch((*t)[0], 0, TouchPhase::Moved, 300.0f, 600.0f));
    EXPECT_EQ(pointer().position.x, 300.0f);
    button(SDL_MOUSEBUTTONUP, 150, 60);
    t = &frame();
    EXPECT_TRUE(isTouch((*t)[0], 0, TouchPhase::Ended, 300.0f, 600.0f));
    EXPECT_TRUE(pointer().released);
    EXPECT_TRUE(frame().empty());

    // Other buttons are nothing; an up with no down (pressed outside) neither.
    button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    button(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT);
    EXPECT_TRUE(frame().empty());
    EXPECT_FALSE(pointer().pressed);
    EXPECT_FALSE(pointer().released);
}

TEST_F(WindowInputTest, MouseIsNoFingerWithATouchDeviceOrWhenSwitchedOff) {
    struct Case {
        const char* what;
        bool mouseTouch;
        bool device;
    };
    for (const Case c :
         {Case{"--no-mouse-touch", false, false}, Case{"a touch device attached", true, true}}) {
        SCOPED_TRACE(c.what);
        WindowInput input({false, c.mouseTouch});
        input.setSizes(1280, 720, 1280, 720);
        input.setTouchDeviceAttached(c.device);
        InputState state;
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 10;
        e.button.y = 20;
        input.handle(e, state);
        state.beginFrame();
        EXPECT_TRUE(state.touches().empty());
        EXPECT_TRUE(state.pointer().pressed);
        EXPECT_EQ(state.pointer().position.y, 700.0f);
        // Attached or detached meanwhile, the press ends as it began.
        input.setTouchDeviceAttached(!c.device);
        e.type = SDL_MOUSEBUTTONUP;
        input.handle(e, state);
        state.beginFrame();
        EXPECT_TRUE(state.touches().empty());
        EXPECT_TRUE(state.pointer().released);
    }
}

TEST_F(WindowInputTest, MouseFingerTakesTheLowestFreeIdBesideRealFingers) {
    finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f);
    button(SDL_MOUSEBUTTONDOWN, 320, 180);
    const auto& t = frame();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].id, 0);
    EXPECT_EQ(t[1].id, 1);
    // The first finger holds the pointer; the mouse press shows only as a touch.
    EXPECT_FLOAT_EQ(pointer().position.x, 128.0f);
}

TEST(WindowQuit, KeysAndTheCloseButtonLeaveButNotAKiosk) {
    struct Case {
        const char* what;
        bool kiosk;
        SDL_EventType type;
        SDL_Keycode sym;
        Uint16 mod;
        Uint8 repeat;
        bool quits;
    };
    const Uint16 ctrlShift = KMOD_LCTRL | KMOD_RSHIFT;
    const std::vector<Case> cases = {
        {"close button", false, SDL_QUIT, 0, 0, 0, true},
        {"close button, kiosk", true, SDL_QUIT, 0, 0, 0, false},
        {"Escape", false, SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, 0, true},
        {"Escape, kiosk", true, SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, 0, false},
        {"Ctrl+Shift+Q", false, SDL_KEYDOWN, SDLK_q, ctrlShift, 0, true},
        {"Ctrl+Shift+Q, kiosk", true, SDL_KEYDOWN, SDLK_q, ctrlShift, 0, true},
        {"Ctrl+Q, kiosk", true, SDL_KEYDOWN, SDLK_q, KMOD_CTRL, 0, false},
        {"Shift+Q, kiosk", true, SDL_KEYDOWN, SDLK_q, KMOD_SHIFT, 0, false},
        {"Q", false, SDL_KEYDOWN, SDLK_q, KMOD_NONE, 0, false},
        {"held Escape repeating", false, SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, 1, false},
        {"Space", false, SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowInput input({c.kiosk, true});
        InputState state;
        SDL_Event e{};
        e.type = c.type;
        e.key.keysym.sym = c.sym;
        e.key.keysym.mod = c.mod;
        e.key.repeat = c.repeat;
        input.handle(e, state);
        EXPECT_EQ(input.quitRequested(), c.quits);
    }
}

// F12 asks for a screenshot (the runner writes it into the data folder's
// screenshots/): once per press, also in a kiosk, and it never quits.
TEST(WindowScreenshotKey, EachPressOfF12AsksOnce) {
    for (const bool kiosk : {false, true}) {
        SCOPED_TRACE(kiosk ? "kiosk" : "window");
        WindowInput input({kiosk, true});
        InputState state;
        EXPECT_FALSE(input.takeScreenshotRequest());
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F12;
        input.handle(e, state);
        e.key.repeat = 1;  // held down: the key repeating is no new press
        input.handle(e, state);
        EXPECT_TRUE(input.takeScreenshotRequest());
        EXPECT_FALSE(input.takeScreenshotRequest());
        EXPECT_FALSE(input.quitRequested());
        e.key.keysym.sym = SDLK_F11;
        e.key.repeat = 0;
        input.handle(e, state);
        EXPECT_FALSE(input.takeScreenshotRequest());
    }
}

// Text reaches the game only while a text field is open; then Backspace
// (repeating), Enter and Escape are the field's, and Escape does not leave.
TEST_F(WindowInputTest, TextAndTheFieldsKeysArriveOnlyWhileAFieldIsOpen) {
    const auto text = [&](Uint32 type, const char* value) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_TEXTINPUT) {
            SDL_strlcpy(e.text.text, value, sizeof(e.text.text));
        } else {
            SDL_strlcpy(e.edit.text, value, sizeof(e.edit.text));
        }
        input_.handle(e, state_);
    };
    const auto key = [&](SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        input_.handle(e, state_);
    };
    const auto typed = [&] {
        state_.beginFrame();
        std::string out;
        for (const Typed& t : state_.typed()) {
            out += t.isKey() ? "<" + std::to_string(static_cast<int>(t.key)) + ">" : t.text;
        }
        return out;
    };
    text(SDL_TEXTINPUT, "a");
    key(SDLK_BACKSPACE);
    EXPECT_EQ(typed(), "") << "no field is open";

    state_.setTextInput(true, {100, 600}, {400, 80});
    text(SDL_TEXTEDITING, "ni");
    state_.beginFrame();
    EXPECT_EQ(state_.composition(), "ni");
    text(SDL_TEXTINPUT, "你");
    text(SDL_TEXTEDITING, "");
    text(SDL_TEXTINPUT, "ก");
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE, 1);
    key(SDLK_RETURN);
    key(SDLK_RETURN, 1);
    key(SDLK_ESCAPE);
    EXPECT_EQ(typed(), "你ก<0><0><1><2>");
    EXPECT_EQ(state_.composition(), "");
    EXPECT_FALSE(input_.quitRequested()) << "Escape closes the field";
    EXPECT_EQ(typed(), "") << "shown once";

    // The field's rectangle in window coordinates: half the pixels, from the top.
    const SDL_Rect r = input_.windowRect({100, 600}, {400, 80});
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.w, 200);
    EXPECT_EQ(r.h, 40);

    state_.setTextInput(false);
    key(SDLK_ESCAPE);
    EXPECT_TRUE(input_.quitRequested());
}

TEST(WindowQuit, KioskLeavesAfterTheTopRightCornerIsHeldThreeSeconds) {
    // Screen 1280x720: the corner is 72 pixels square, at x > 1208 and y > 648.
    struct Hold {
        const char* what;
        bool finger;  // a finger, or the mouse
        float x, y;
        bool leaves;
    };
    const std::vector<Hold> holds = {
        {"mouse in the corner", false, 1270.0f, 710.0f, true},
        {"finger in the corner", true, 1209.0f, 649.0f, true},
        {"mouse just left of it", false, 1208.0f, 710.0f, false},
        {"finger just below it", true, 1270.0f, 648.0f, false},
        {"finger in the top-left corner, where the way back is", true, 10.0f, 710.0f, false},
        {"finger in the bottom-right corner", true, 1270.0f, 10.0f, false},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.what);
        WindowInput input({true, false});
        input.setSizes(1280, 720, 1280, 720);
        EXPECT_FLOAT_EQ(input.cornerSide(), 72.0f);
        InputState state;
        if (h.finger) {
            state.touchEvent(0, TouchPhase::Began, {h.x, h.y});
        } else {
            state.pointerDown({h.x, h.y});
        }
        for (double t = 10.0; t < 12.95; t += 0.1) {
            state.beginFrame();
            input.afterFrame(t, state);
            ASSERT_FALSE(input.quitRequested()) << "at " << t;
        }
        state.beginFrame();
        input.afterFrame(13.0, state);
        EXPECT_EQ(input.quitRequested(), h.leaves);
    }
}

TEST(WindowQuit, KioskCornerHoldStartsAgainWhenLetGoAndIsNothingOutsideAKiosk) {
    WindowInput kiosk({true, false});
    kiosk.setSizes(1280, 720, 1280, 720);
    InputState state;
    state.pointerDown({1275.0f, 715.0f});
    state.beginFrame();
    kiosk.afterFrame(0.0, state);
    state.beginFrame();
    kiosk.afterFrame(2.5, state);
    // Dragged out of the corner and back: the three seconds start again.
    state.pointerMove({500.0f, 300.0f});
    state.beginFrame();
    kiosk.afterFrame(2.6, state);
    state.pointerMove({1275.0f, 715.0f});
    state.beginFrame();
    kiosk.afterFrame(2.7, state);
    state.beginFrame();
    kiosk.afterFrame(5.6, state);
    EXPECT_FALSE(kiosk.quitRequested());
    state.beginFrame();
    kiosk.afterFrame(5.7, state);
    EXPECT_TRUE(kiosk.quitRequested());

    // A small screen keeps a corner a finger can find.
    kiosk.setSizes(320, 240, 320, 240);
    EXPECT_FLOAT_EQ(kiosk.cornerSide(), 64.0f);

    // Not a kiosk: holding the corner is just a press.
    WindowInput window({false, false});
    window.setSizes(1280, 720, 1280, 720);
    InputState held;
    held.pointerDown({1275.0f, 715.0f});
    for (double t = 0.0; t < 10.0; t += 1.0) {
        held.beginFrame();
        window.afterFrame(t, held);
    }
    EXPECT_FALSE(window.quitRequested());
}

}  // namespace
}  // namespace ft::engine
