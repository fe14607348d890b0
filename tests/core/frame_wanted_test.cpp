// When the engine says the next frame is wanted, which a window's rests
// follow (engine/window/frame_pacer.h): every wait that only a frame can end
// must show, or a still window would sleep through it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "tests/core/engine_fixture.h"

namespace ft::test {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Runs `once` in its frame call on its first frame, `each` on every frame.
struct Waiter : Component {
    std::function<void(Waiter&)> once;
    std::function<void(Waiter&)> each;
    bool ran = false;

    void onFrame() override {
        if (!std::exchange(ran, true) && once) {
            once(*this);
        }
        if (each) {
            each(*this);
        }
    }
    void Ring() {}
    Routine wait(double seconds) { co_await waitSeconds(seconds); }
    Routine waitForAFrame() {
        for (;;) {
            co_await nextFrame();
        }
    }
    Routine waitFor(std::function<bool()> condition) { co_await waitUntil(std::move(condition)); }
};
FT_COMPONENT(Waiter, "CoreFrameWaiter") {
    k.method("Ring", &Waiter::Ring);
}

class FrameWanted : public EngineFixture {
protected:
    FrameWanted() : scene(scenes::create("Stage")) {}
    // Seconds after the current frame's start that the next frame is wanted.
    double wantedIn() { return engine().nextFrameWanted() - engine().now(); }
    static bool near(double a, double b) { return a == b || std::abs(a - b) < 1e-4; }
    Scene& scene;
};

struct WantedCase {
    const char* what;
    std::function<void(Waiter&)> once;
    std::function<void(Waiter&)> each;
    double inFirstFrame;  // seconds, after the frame that set it up
    double twoFramesOn;   // and two frames later (1/30 s on)
};

TEST_F(FrameWanted, EveryWaitThatOnlyAFrameCanEndShows) {
    const double step = engine().config().fixedStep;
    const WantedCase cases[] = {
        {"nothing waits", {}, {}, kNever, kNever},
        {"a delayed call in 0.3 s",
         [](Waiter& w) { w.callLater("Ring", 0.3f); },
         {},
         0.3,
         0.3 - 2 * step},
        {"a routine waiting 1 s",
         [](Waiter& w) { w.startRoutine(w.wait(1.0)); },
         {},
         1.0,
         1.0 - 2 * step},
        {"a routine waiting for the next frame",
         [](Waiter& w) { w.startRoutine(w.waitForAFrame()); },
         {},
         0.0,
         0.0},
        {"a routine waiting for a condition",
         [](Waiter& w) { w.startRoutine(w.waitFor([] { return false; })); },
         {},
         0.0,
         0.0},
        {"onFrame asking for a frame in 0.2 s, each frame",
         {},
         [](Waiter&) { time::frameWantedIn(0.2f); },
         0.2,
         0.2},
        {"onFrame asking once", [](Waiter&) { time::frameWantedIn(0.2f); }, {}, 0.2, kNever},
        {"onFrame asking with no time to wait",
         [](Waiter&) { time::frameWantedIn(-1.0f); },
         {},
         0.0,
         kNever},
        {"a component added by onFrame, still to start",
         [](Waiter& w) { w.gameObject().addComponent<Waiter>(); },
         {},
         0.0,
         kNever},
    };
    for (const WantedCase& c : cases) {
        GameObject& object = scene.createObject(c.what);
        Waiter& waiter = object.addComponent<Waiter>();
        waiter.once = c.once;
        waiter.each = c.each;
        frame();
        EXPECT_PRED2(near, wantedIn(), c.inFirstFrame) << c.what;
        frames(2);
        EXPECT_PRED2(near, wantedIn(), c.twoFramesOn) << c.what;
        object.destroy();
        frame();
    }
    EXPECT_EQ(errors(), 0) << errorText();
}

}  // namespace
}  // namespace ft::test
