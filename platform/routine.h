// Routines: C++20 coroutines that a component runs over several frames.
//
//   ft::Routine blink() {
//       co_await ft::nextFrame();          // resume on the next frame
//       co_await ft::waitSeconds(0.5f);    // resume once 0.5 s of game clock passed
//       co_await ft::waitUntil([this] { return ready; });
//   }
//   startRoutine(blink());
//
// A routine runs at once up to its first wait. The component owns it: it ends
// with the component and is stopped when the component's object is switched off.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace ft {

enum class WaitKind { None, Frame, Seconds, Until };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0.0;           // requested by waitSeconds
        double due = -1.0;              // game-clock time at which a seconds wait ends
        long long suspendedFrame = -1;  // frame in which the routine last suspended
        std::function<bool()> condition;
        std::exception_ptr error;
        bool stopped = false;  // asked to stop while it was running

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

private:
    void destroy() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {

struct FrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::Frame; }
    void await_resume() const noexcept {}
};

struct SecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().seconds = seconds;
        h.promise().due = -1.0;
    }
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// Resume on the next frame, after the per-frame calls of that frame.
inline detail::FrameAwaiter nextFrame() {
    return {};
}
// Resume on the first frame whose game clock is at least `seconds` later.
inline detail::SecondsAwaiter waitSeconds(double seconds) {
    return {seconds};
}
// Resume on the first frame on which `condition` holds (at once if it holds now).
inline detail::UntilAwaiter waitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}

}  // namespace ft
