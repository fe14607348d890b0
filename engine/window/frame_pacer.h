// How a window's frames are paced: about --fps frames a second while
// anything changes, and a rest while nothing does.
//
// A frame may be followed by a rest only when it provably changed nothing:
// the window kept the picture it shows (see engine/draw/picture_key.h), no
// window event was read, no finger or button is held, and that has been so
// for kStillBeforeRest. The rest then lasts until the earliest game time a
// frame is wanted (Engine::nextFrameWanted: routines' waits, delayed calls,
// sounds' ends, animations' next pictures, what game code asked for), until
// the window's next event, or kLongestRest, whichever comes first: whatever
// no report covers still gets a frame that often. The clock is real, so the
// frame after a rest sees the whole rest as its deltaTime and game time
// counts it as it counts a slow frame.
//
// A rest that an event ends is followed by one frame that reads no events
// (what the rest skipped, timers and all, at the moment it ended) and then,
// at once, the frame that reads them: so a press after a rest starts its
// animations with a frame's step, not with the rest's length.
//
// With a fixed clock (headless) or an input script (whose frames are its
// clock) there are no rests.
#pragma once

#include <chrono>
#include <optional>

namespace ft::engine {

class Engine;

class FramePacer {
public:
    static constexpr double kStillBeforeRest = 0.25;
    static constexpr double kLongestRest = 0.5;

    // `mayRest` false keeps to --fps frames a second whatever happens.
    FramePacer(double fps, bool mayRest);

    // After each frame: returns when the next frame is to begin.
    void afterFrame(Engine& engine);

    // Rests taken so far.
    long long rests() const { return rests_; }

private:
    using Clock = std::chrono::steady_clock;

    // Whether the frame just run changed nothing: the picture was kept, no
    // event was read and nothing is held.
    bool frameWasStill(Engine& engine);

    Clock::duration step_;
    Clock::time_point next_;
    bool mayRest_;
    std::optional<double> stillSince_;  // game time of the first still frame in a row
    long long presented_ = 0;
    long long kept_ = 0;
    bool woken_ = false;  // the last rest ended on an event
    long long rests_ = 0;
};

}  // namespace ft::engine
