// Routines and delayed calls by name, frame by frame at a fixed 60 frames a
// second, and methods called through scene events.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scheduler.h"
#include "platform/event.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "tests/core/engine_fixture.h"

namespace ft::test {
namespace {

using Frames = std::vector<long long>;

// Runs `hook` in its frame call on frame `at`; routines and called methods
// mark the frames they run in.
struct Timer : Component {
    // No frame has this number, so a timer left at the default does not call its hook.
    long long at = -1;
    std::function<void(Timer&)> hook;
    // Ping and the routines below all append here, so one list shows the order and the frames of
    // everything that ran. Pong keeps its own list, which lets a test see that cancelling Ping
    // left Pong alone.
    Frames marks;
    Frames pongs;
    Ref<Timer> other;
    // Static so that it can still be read once the timers themselves are destroyed. The fixture
    // sets it back to zero for each test.
    static inline int pings = 0;  // every Ping of every timer

    void onFrame() override {
        if (time::frameCount() == at && hook) {
            hook(*this);
        }
    }
    void mark() { marks.push_back(time::frameCount()); }

    void Ping() {
        ++pings;
        mark();
    }
    void Pong() { pongs.push_back(time::frameCount()); }
    // Meant to be called late by name, so that the cancelling happens while the scheduler is
    // working through its due calls. `other` must be set before that call comes due.
    void CancelOthersPing() { other->cancelCalls("Ping"); }

    Routine waitThenMark(double seconds) {
        co_await waitSeconds(seconds);
        mark();
    }
    // Waits before each mark, so the frame it is started on is not recorded: started on frame 5
    // with a count of 3, it marks 6, 7 and 8.
    Routine markEveryFrame(int count) {
        for (int i = 0; i < count; ++i) {
            co_await nextFrame();
            mark();
        }
    }
    // The condition is taken by value because the routine outlives the hook that starts it. A
    // reference to a lambda made in the hook would dangle by the time of the next check.
    Routine untilThenMark(std::function<bool()> condition) {
        co_await waitUntil(std::move(condition));
        mark();
    }
    // Marks once after switching its object off and once a frame later. The first mark must show,
    // since the body runs on to its next wait. The second must not, since the routine is stopped
    // by then. With 0 all of this happens inside startRoutine.
    Routine switchOffOwnObject(int framesFirst) {
        for (int i = 0; i < framesFirst; ++i) {
            co_await nextFrame();
        }
        gameObject().setActive(false);
        mark();
        co_await nextFrame();
        mark();
    }
    Routine restartAfter(int framesFirst) {
        for (int i = 0; i < framesFirst; ++i) {
            co_await nextFrame();
        }
        // This stops the running routine too, though its body goes on to the next wait. The start
        // has to come after the stop, or the new routine would be stopped with the old one.
        stopAllRoutines();
        startRoutine(markEveryFrame(2));
        co_await nextFrame();
        mark();  // stopped: never
    }
    // The wait in the loop makes this a coroutine even when framesFirst is 0, so the exception is
    // thrown from the routine's own body. With 0 it breaks while being started, with 2 it breaks
    // in the routine pass two frames later.
    Routine failAfter(int framesFirst) {
        for (int i = 0; i < framesFirst; ++i) {
            co_await nextFrame();
        }
        throw std::runtime_error("the routine broke");
    }
};
// Calls by name find only the methods listed here. Names such as "Vanish" and "Nothing" are left
// out, and tests use them for the error path.
FT_COMPONENT(Timer, "CoreTimer") {
    k.method("Ping", &Timer::Ping);
    k.method("Pong", &Timer::Pong);
    k.method("CancelOthersPing", &Timer::CancelOthersPing);
}

class Scheduling : public EngineFixture {
protected:
    Scheduling() : scene(scenes::create("Stage")) { Timer::pings = 0; }

    // The timer is set up before the next frame runs, so `at` can be the very next frame. The
    // returned reference holds only while the component lives; tests that destroy timers watch
    // them through a Ref instead.
    Timer& timer(const std::string& name, long long at, std::function<void(Timer&)> hook,
                 GameObject* parent = nullptr) {
        auto& t = scene.createObject(name, parent).addComponent<Timer>();
        t.at = at;
        t.hook = std::move(hook);
        return t;
    }
    // Runs frames until frame `last` has run.
    void runThrough(long long last) {
        // `last` is a frame number and not a count: a first runThrough(2) runs frames 0, 1 and 2.
        // A number that has already been reached runs nothing.
        while (engine().frame() < last) {
            frame();
        }
    }

    Scene& scene;
};

struct WaitCase {
    long long start;
    double seconds;
    long long resumes;
};

// The wait ends on the first frame at or past the asked time, and takes at least one frame. At 60
// frames a second, 3.0 s from frame 7 is 180 frames, so frame 187. A wait of 2 s and half a frame
// is 120.5 frames and rounds up to 121. Zero and negative waits from frame 3 both end on frame 4.
TEST_F(Scheduling, WaitSecondsResumesOnTheFirstFrameThatMuchLater) {
    // 0.1f is slightly more than 0.1, which makes a little over 6 frames. Rounding that up
    // strictly would give 7, so the expected 6 demands some tolerance in the comparison.
    const WaitCase cases[] = {
        {0, 3.0, 180},
        {7, 3.0, 187},
        {0, 0.1, 6},
        {59, 0.5, 89},
        {1000, 1.0 / 60, 1001},
        {0, 2.0 + 1.0 / 120, 121},
        {3, 0.0, 4},
        {3, -1.0, 4},
        {1234, 10.0, 1834},
        // Waits taken from single-precision fields.
        {0, 0.1f, 6},
        {0, 1.1f, 66},
        {20, 0.3f, 38},
    };
    // Kept in the order of the cases, so that index i below pairs a timer with its expected frame.
    // All the waits run side by side in one engine.
    std::vector<Timer*> timers;
    for (const WaitCase& c : cases) {
        const double seconds = c.seconds;
        timers.push_back(&timer("T" + std::to_string(timers.size()), c.start,
                                [seconds](Timer& t) { t.startRoutine(t.waitThenMark(seconds)); }));
    }
    // Past the latest expected frame, 1834, so a routine that resumed twice or late would show up.
    runThrough(1900);
    for (std::size_t i = 0; i < timers.size(); ++i) {
        EXPECT_EQ(timers[i]->marks, Frames{cases[i].resumes})
            << "started on " << cases[i].start << ", waiting " << cases[i].seconds << " s";
        EXPECT_EQ(timers[i]->routineCount(), 0u);
    }
}

// Started on frame 5 and marking after each wait, the routine must neither run twice in one
// routine pass nor skip a frame.
TEST_F(Scheduling, NextFrameResumesOnTheNextFrameOnly) {
    Timer& t = timer("T", 5, [](Timer& self) { self.startRoutine(self.markEveryFrame(3)); });
    runThrough(20);
    EXPECT_EQ(t.marks, (Frames{6, 7, 8}));
}

TEST_F(Scheduling, RoutinesStartedByRoutinesWaitForTheirOwnNextFrame) {
    Timer& t = timer("T", 2, [](Timer& self) { self.startRoutine(self.restartAfter(1)); });
    runThrough(10);
    // Restarted in the routine pass of frame 3; the new one marks on 4 and 5.
    EXPECT_EQ(t.marks, (Frames{4, 5}));
    EXPECT_EQ(t.routineCount(), 0u);
}

// The condition is checked once when the routine starts and then in the routine pass of each
// frame, which comes after the frame calls. A condition that already holds does not cost a frame.
TEST_F(Scheduling, WaitUntilResumesOnTheFirstFrameTheConditionHolds) {
    bool flag = false;
    Timer& byClock = timer("ByClock", 2, [](Timer& self) {
        self.startRoutine(self.untilThenMark([] { return time::frameCount() >= 10; }));
    });
    Timer& byFlag = timer("ByFlag", 0, [&flag](Timer& self) {
        self.startRoutine(self.untilThenMark([&flag] { return flag; }));
    });
    // Set in a frame call: the routine pass of the same frame sees it.
    timer("Setter", 12, [&flag](Timer&) { flag = true; });
    // A value the test cannot produce, so a hook that did not run fails the check below instead of
    // passing by luck.
    std::size_t marksWhenStarted = 99;
    Timer& already = timer("Already", 4, [&marksWhenStarted](Timer& self) {
        self.startRoutine(self.untilThenMark([] { return true; }));
        marksWhenStarted = self.marks.size();
    });
    runThrough(20);
    EXPECT_EQ(byClock.marks, Frames{10});
    EXPECT_EQ(byFlag.marks, Frames{12});
    EXPECT_EQ(already.marks, Frames{4});
    EXPECT_EQ(marksWhenStarted, 1u);  // at once, inside startRoutine
}

// One way of switching something off and on again, with the marks expected in between. The marks
// count from the case's own start frame, because the cases run one after another in the same
// engine.
struct StopCase {
    const char* what;
    void (*off)(GameObject& parent, Timer& t);
    void (*on)(GameObject& parent, Timer& t);
    Frames marks;
};

// Each routine would mark 8 frames. It is switched off after the third and on again two frames
// later. A stopped routine stays at 1, 2, 3, while one that was merely paused would go on marking
// after the switch back on.
TEST_F(Scheduling, SwitchingTheObjectOffStopsItsRoutinesForGood) {
    const StopCase cases[] = {
        {"object", [](GameObject&, Timer& t) { t.gameObject().setActive(false); },
         [](GameObject&, Timer& t) { t.gameObject().setActive(true); }, Frames{1, 2, 3}},
        {"parent", [](GameObject& p, Timer&) { p.setActive(false); },
         [](GameObject& p, Timer&) { p.setActive(true); }, Frames{1, 2, 3}},
        // Disabling the component alone leaves its routines running.
        {"component", [](GameObject&, Timer& t) { t.setEnabled(false); },
         [](GameObject&, Timer& t) { t.setEnabled(true); }, Frames{1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& parent = scene.createObject(std::string("Parent-") + c.what);
        // The next frame to run, so the hook is not missed. If that is frame 11, marks on 12, 13
        // and 14 become 1, 2 and 3 below.
        const long long start = engine().frame() + 1;
        Timer& t = timer(
            c.what, start, [](Timer& self) { self.startRoutine(self.markEveryFrame(8)); }, &parent);
        runThrough(start + 3);
        c.off(parent, t);
        runThrough(start + 5);
        c.on(parent, t);
        runThrough(start + 10);
        Frames relative;
        for (long long f : t.marks) {
            relative.push_back(f - start);
        }
        EXPECT_EQ(relative, c.marks);
    }
    EXPECT_EQ(errors(), 0) << errorText();
}

TEST_F(Scheduling, RoutineThatSwitchesOffItsOwnObjectEndsSafely) {
    Timer& later = timer("Later", 0, [](Timer& self) {
        // Started first, so it also resumes first in each pass. The mark on frame 1 comes from the
        // second routine and the one on frame 2 from this one. In the other order frame 2 would be
        // marked twice.
        self.startRoutine(self.switchOffOwnObject(2));
        self.startRoutine(self.markEveryFrame(10));
    });
    Timer& atOnce =
        timer("AtOnce", 0, [](Timer& self) { self.startRoutine(self.switchOffOwnObject(0)); });
    runThrough(10);
    // "Later" switched off on frame 2, before its other routine's turn.
    EXPECT_EQ(later.marks, (Frames{1, 2}));
    EXPECT_EQ(atOnce.marks, Frames{0});
    EXPECT_EQ(later.routineCount(), 0u);
    EXPECT_EQ(atOnce.routineCount(), 0u);
    // Switching the objects on again must not bring back what was stopped, so the marks are
    // checked once more after five further frames.
    later.gameObject().setActive(true);
    atOnce.gameObject().setActive(true);
    runThrough(15);
    EXPECT_EQ(later.marks, (Frames{1, 2}));
    EXPECT_EQ(atOnce.marks, Frames{0});
    EXPECT_EQ(errors(), 0) << errorText();
}

// Three of the four routines break, on frames 0, 2 and 3, each with one error line naming its
// object and component. The fourth marks all five of its frames undisturbed.
TEST_F(Scheduling, ExceptionInARoutineEndsOnlyThatRoutine) {
    Timer& t = timer("Boom", 0, [](Timer& self) {
        self.startRoutine(self.failAfter(2));
        self.startRoutine(self.failAfter(0));  // fails inside startRoutine
        // Reached only because the failure in the line above stays inside startRoutine. If it came
        // out of there, this routine and the next would not be started.
        self.startRoutine(self.untilThenMark([]() -> bool {
            if (time::frameCount() == 3) {
                throw std::runtime_error("the condition broke");
            }
            return false;
        }));
        self.startRoutine(self.markEveryFrame(5));
    });
    frame();
    // After frame 0 only the routine that failed while being started has logged. The one waiting
    // two frames has not broken yet.
    EXPECT_EQ(errors("the routine broke"), 1) << errorText();
    runThrough(10);
    EXPECT_EQ(t.marks, (Frames{1, 2, 3, 4, 5}));
    EXPECT_EQ(errors(), 3) << errorText();
    EXPECT_EQ(errors("the routine broke"), 2);
    EXPECT_EQ(errors("the condition broke"), 1);
    EXPECT_EQ(errors("object Boom, component CoreTimer"), 3);
    EXPECT_EQ(t.routineCount(), 0u);
}

TEST_F(Scheduling, RoutinesEndWithTheirComponentOrObject) {
    Timer& a = timer("A", 0, [](Timer& self) { self.startRoutine(self.markEveryFrame(10)); });
    Timer& b = timer("B", 0, [](Timer& self) { self.startRoutine(self.markEveryFrame(10)); });
    runThrough(2);
    a.destroy();
    b.gameObject().destroy();
    // Both are still there at this point, since destroy only asks for removal at the end of the
    // coming frame. The references `a` and `b` must not be used after that frame.
    const Ref<Timer> aRef(a), bRef(b);
    runThrough(3);  // frame 3 still runs them; they go at its end
    EXPECT_FALSE(aRef.alive());
    EXPECT_FALSE(bRef.alive());
    runThrough(8);  // nothing resumes a gone routine (the sanitizer build would tell)
    EXPECT_EQ(errors(), 0) << errorText();
}

// The start is refused with one error line, and nothing is kept for later: switching the object on
// again does not run the routine. The timer has no hook, so the test body alone drives it.
TEST_F(Scheduling, StartingARoutineOnASwitchedOffObjectIsRefused) {
    Timer& t = timer("T", -1, nullptr);
    t.gameObject().setActive(false);
    t.startRoutine(t.markEveryFrame(3));
    EXPECT_EQ(t.routineCount(), 0u);
    EXPECT_EQ(errors("object T, component CoreTimer"), 1) << errorText();
    t.gameObject().setActive(true);
    runThrough(5);
    EXPECT_TRUE(t.marks.empty());
}

struct CallCase {
    long long at;
    float delay;
    long long runs;
};

// The due frame is the calling frame plus the delay times 60: 2.5 s from frame 3 is 150 frames, so
// 153. As with waits, 0.3f must count as 18 frames, not 19, although it is slightly above 0.3.
TEST_F(Scheduling, DelayedCallRunsOnceOnTheDueFrame) {
    const CallCase cases[] = {
        {0, 0.5f, 30},
        {10, 1.0f, 70},
        {0, 3.0f, 180},
        {3, 2.5f, 153},
        // Delays that are not exact in single precision still land on the frame.
        {0, 0.1f, 6},
        {0, 1.1f, 66},
        {20, 0.3f, 38},
        {5, 1.0f / 60.0f, 6},
    };
    std::vector<Timer*> timers;
    for (const CallCase& c : cases) {
        const float delay = c.delay;
        timers.push_back(&timer("T" + std::to_string(timers.size()), c.at,
                                [delay](Timer& self) { self.callLater("Ping", delay); }));
    }
    runThrough(250);
    for (std::size_t i = 0; i < timers.size(); ++i) {
        EXPECT_EQ(timers[i]->marks, Frames{cases[i].runs})
            << "called on " << cases[i].at << " with a delay of " << cases[i].delay << " s";
    }
    EXPECT_EQ(engine().scheduler().pendingCalls(), 0u);
}

// Covers the component going alone, with its object, with its parent, and in the very frame the
// call is due. The first three calls are due on frame 30, well after the removals at the end of
// frame 3.
TEST_F(Scheduling, DelayedCallIsDroppedWhenItsComponentOrObjectGoesFirst) {
    auto callPing = [](Timer& self) { self.callLater("Ping", 0.5f); };
    Timer& component = timer("Component", 0, callPing);
    Timer& object = timer("Object", 0, callPing);
    GameObject& parent = scene.createObject("Parent");
    Timer& child = timer("Child", 0, callPing, &parent);
    Timer& sameFrame = timer("SameFrame", 0, [](Timer& self) {
        self.callLater("Ping", 0.0f);  // due in this frame's pass, after the destruction request
        self.destroy();
    });
    const Ref<Timer> refs[] = {component, object, child, sameFrame};
    runThrough(2);
    component.destroy();
    object.gameObject().destroy();
    parent.destroy();
    runThrough(40);
    for (const Ref<Timer>& r : refs) {
        EXPECT_FALSE(r.alive());
    }
    // Counted across all timers, because the marks of the destroyed ones can no longer be read.
    EXPECT_EQ(Timer::pings, 0);
    EXPECT_EQ(errors(), 0) << errorText();
}

// Unlike routines, which end when their object is switched off, a delayed call stays due. Both
// pings still land on frame 30.
TEST_F(Scheduling, DelayedCallStillRunsWhileTheObjectIsSwitchedOff) {
    Timer& off = timer("Off", 0, [](Timer& self) { self.callLater("Ping", 0.5f); });
    Timer& disabled = timer("Disabled", 0, [](Timer& self) { self.callLater("Ping", 0.5f); });
    runThrough(1);
    off.gameObject().setActive(false);
    disabled.setEnabled(false);
    runThrough(40);
    EXPECT_EQ(off.marks, Frames{30});
    EXPECT_EQ(disabled.marks, Frames{30});
}

TEST_F(Scheduling, DelayedCallToAnUnknownMethodLogsAnError) {
    Timer& t = timer("Caller", 0, [](Timer& self) { self.callLater("Vanish", 0.25f); });
    runThrough(20);
    EXPECT_EQ(errors(), 1) << errorText();
    EXPECT_EQ(errors("\"Vanish\""), 1);
    EXPECT_EQ(errors("object Caller, component CoreTimer"), 1);
    // Called directly between frames, so the mark carries the number of the last frame run, 20. An
    // unknown name logs an error here as well, without stopping the test.
    t.callMethod("Ping");
    t.callMethod("Nothing");
    EXPECT_EQ(t.marks, Frames{20});
    EXPECT_EQ(errors("\"Nothing\""), 1);
}

// Cancelling goes by name and takes every waiting call of that name. On frame 15 it drops both
// pings of T, due on 30 and 60, and leaves the Pong due on 30.
TEST_F(Scheduling, CancelledCallsDoNotRunEvenWhenDueInTheSameFrame) {
    Timer& t = timer("T", 0, [](Timer& self) {
        self.callLater("Ping", 0.5f);
        self.callLater("Ping", 1.0f);
        self.callLater("Pong", 0.5f);
    });
    Timer& canceller =
        timer("Canceller", 0, [](Timer& self) { self.callLater("CancelOthersPing", 0.25f); });
    canceller.other = t;
    // Both due on frame 60, the cancel a little earlier: the ping never runs.
    Timer& late = timer("Late", 30, [](Timer& self) { self.callLater("Ping", 0.5f); });
    // 0.99 s is 59.4 frames, which rounds up to frame 60, where Late's ping from frame 30 also
    // falls due. The cancel must count for calls of the same pass that have not had their turn
    // yet.
    Timer& lateCanceller =
        timer("LateCanceller", 0, [](Timer& self) { self.callLater("CancelOthersPing", 0.99f); });
    lateCanceller.other = late;
    runThrough(100);
    EXPECT_TRUE(t.marks.empty());
    EXPECT_EQ(t.pongs, Frames{30});
    EXPECT_TRUE(late.marks.empty());
    EXPECT_EQ(errors(), 0) << errorText();
}

// Takes one argument of each kind a method called by name can take.
struct Receiver : Component {
    std::string got;
    void TakeInt(int v) { got = "int " + std::to_string(v); }
    void TakeFloat(float v) { got = "float " + std::to_string(v); }
    void TakeBool(bool v) { got = v ? "bool true" : "bool false"; }
    void TakeString(const std::string& v) { got = "string " + v; }
    // Reads through the reference without checking it, as TakeTimer does, so an empty one has to
    // be refused before the call is made.
    void TakeObject(Ref<GameObject> v) { got = "object " + v->name(); }
    void TakeTimer(Ref<Timer> v) { got = "timer " + v->gameObject().name(); }
    void TakeNothing() { got = "nothing"; }
};
FT_COMPONENT(Receiver, "CoreReceiver") {
    k.method("TakeInt", &Receiver::TakeInt);
    k.method("TakeFloat", &Receiver::TakeFloat);
    k.method("TakeBool", &Receiver::TakeBool);
    k.method("TakeString", &Receiver::TakeString);
    k.method("TakeObject", &Receiver::TakeObject);
    k.method("TakeTimer", &Receiver::TakeTimer);
    k.method("TakeNothing", &Receiver::TakeNothing);
}

// `argument` counts only when `bound` is true. `raised` is what the event is raised with in either
// case.
struct EventCase {
    const char* method;
    bool bound;
    MethodArg argument;  // the bound one
    MethodArg raised;
    const char* got;  // "" when the call must fail with an error line
};

// A bound argument wins over the raised value: bound 5 and raised 9 give "int 5". An int is
// accepted for a float, so 3 arrives as 3.000000, but an int is not accepted for a bool. An object
// reference is refused where a Timer is wanted.
TEST_F(Scheduling, SceneEventPassesTheBoundArgumentOrTheRaisedValue) {
    GameObject& left = scene.createObject("Left");
    GameObject& right = scene.createObject("Right");
    Timer& leftTimer = left.addComponent<Timer>();
    auto& receiver = scene.createObject("Receiver").addComponent<Receiver>();
    const EventCase cases[] = {
        {"TakeInt", true, 5, 9, "int 5"},
        {"TakeInt", false, {}, 9, "int 9"},
        {"TakeFloat", true, 2.5f, 1.0f, "float 2.500000"},
        {"TakeFloat", false, {}, 1.25f, "float 1.250000"},
        {"TakeFloat", false, {}, 3, "float 3.000000"},
        {"TakeBool", true, true, false, "bool true"},
        {"TakeBool", false, {}, false, "bool false"},
        {"TakeString", true, std::string("hi"), std::string("yo"), "string hi"},
        {"TakeString", false, {}, std::string("yo"), "string yo"},
        {"TakeObject", true, Ref<Trackable>(left), Ref<Trackable>(right), "object Left"},
        {"TakeObject", false, {}, Ref<Trackable>(right), "object Right"},
        {"TakeTimer", true, Ref<Trackable>(leftTimer), {}, "timer Left"},
        {"TakeNothing", false, {}, 4, "nothing"},
        // Values the method cannot take: logged, not called.
        {"TakeInt", false, {}, std::string("nine"), ""},
        {"TakeBool", false, {}, 1, ""},
        {"TakeTimer", false, {}, Ref<Trackable>(right), ""},
        {"TakeObject", false, {}, {}, ""},  // an empty reference, used
        {"NoSuchMethod", false, {}, 1, ""},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.bound ? " bound" : " raised"));
        // One receiver serves all the cases, so its text and the log are reset each time.
        // Otherwise a call that did not happen could pass on the result of the case before.
        receiver.got = "untouched";
        log_.clear();
        SceneEvent event;
        EventBinding binding;
        binding.target = Ref<Component>(receiver);
        binding.method = c.method;
        binding.hasArgument = c.bound;
        binding.argument = c.argument;
        event.bindings.push_back(binding);
        event.raise(c.raised);
        if (*c.got) {
            EXPECT_EQ(receiver.got, c.got);
            EXPECT_EQ(errors(), 0) << errorText();
        } else {
            EXPECT_EQ(receiver.got, "untouched");
            EXPECT_EQ(errors("object Receiver, component CoreReceiver"), 1) << errorText();
        }
    }
}

// One handler of each sort, bound by name and added in code, belongs to an object that is gone.
// The handlers of the other object must still run.
TEST_F(Scheduling, SceneEventGoesOnPastAMissingHandler) {
    auto& first = scene.createObject("First").addComponent<Receiver>();
    auto& second = scene.createObject("Second").addComponent<Receiver>();
    SceneEvent event;
    event.bindings.push_back({Ref<Component>(first), "TakeInt", false, {}});
    event.bindings.push_back({Ref<Component>(second), "TakeInt", false, {}});
    int heard = 0;
    event.addListener(second, [&heard](const MethodArg&) { ++heard; });
    // Adds 10 where the other adds 1, so the sum tells who was heard: 1 is the second alone, 10
    // the first alone, 11 both.
    event.addListener(first, [&heard](const MethodArg&) { heard += 10; });
    first.gameObject().destroy();
    // The object goes only at the end of a frame. Without this frame the first receiver would
    // still be there and answer.
    frame();
    event.raise(3);
    EXPECT_EQ(second.got, "int 3");
    EXPECT_EQ(heard, 1);  // the gone owner's handler is skipped
    // The binding to the gone receiver logs one error naming its method. The listener of the gone
    // owner is dropped from the event, which leaves one.
    EXPECT_EQ(errors("TakeInt"), 1) << errorText();
    EXPECT_EQ(event.listenerCount(), 1u);
}

}  // namespace
}  // namespace ft::test
