// The window's frame pacing and its rests (see frame_pacer.h).
#include "engine/window/frame_pacer.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "engine/core/engine.h"
#include "engine/draw/renderer.h"
#include "engine/window/window.h"

namespace ft::engine {

// The step leaves a little room, so a display that refreshes a shade faster
// than --fps is not made to skip a refresh now and then.
FramePacer::FramePacer(double fps, bool mayRest)
    : step_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(0.95 / fps))),
      next_(Clock::now()),
      mayRest_(mayRest) {}

bool FramePacer::frameWasStill(Engine& engine) {
    const WindowFrames frames = windowFrames(engine);
    const bool kept = frames.presented == presented_ && frames.kept > kept_;
    presented_ = frames.presented;
    kept_ = frames.kept;
    const InputState& input = engine.input();
    const bool held = !input.touches().empty() || input.pointer().held;
    return kept && !held && !windowReadEvents(engine);
}

void FramePacer::afterFrame(Engine& engine) {
    const bool still = frameWasStill(engine);
    if (!still || !mayRest_ || engine.config().fixedStep > 0.0) {
        stillSince_.reset();
    } else if (!stillSince_) {
        stillSince_ = engine.now();
    }
    if (std::exchange(woken_, false)) {
        next_ = Clock::now();  // the frame that reads the event that ended the rest
        return;
    }
    next_ += step_;
    const auto now = Clock::now();
    if (stillSince_ && engine.now() - *stillSince_ >= kStillBeforeRest) {
        const double clock = engine.clockReading();
        const double paced = clock + std::chrono::duration<double>(next_ - now).count();
        const double wanted = engine.nextFrameWanted();
        if (wanted > paced) {
            const double until = std::min(wanted, clock + kLongestRest);
            ++rests_;
            woken_ = waitForWindowEvent(engine, until - clock);
            if (woken_) {
                holdWindowEventsOneFrame(engine);
            }
            next_ = Clock::now();
            return;
        }
    }
    if (next_ > now) {
        std::this_thread::sleep_until(next_);
    } else {
        next_ = now;  // a slow frame does not make the next ones hurry
    }
}

}  // namespace ft::engine
