// Delayed calls and routine resumption.
#include "engine/core/scheduler.h"
#include "engine/core/kind_registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/access.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

// Clock values are sums of frame steps, and delays mostly come from
// single-precision fields and literals (0.1f is a little more than 0.1): a
// wait of exactly N steps must end on the Nth frame, not one later because of
// rounding in either. The slack is far below a frame.
double slackFor(double seconds) {
    return 1e-9 + std::abs(seconds) * std::numeric_limits<float>::epsilon();
}

}  // namespace

void Scheduler::start(Component& owner, Routine routine) {
    auto& routines = ComponentAccess::routines(owner);
    routines.push_back(std::move(routine));
    track(owner);
    Routine::Handle handle = routines.back().handle();
    if (!resume(owner, handle)) {
        drop(owner, handle);
    }
}

bool Scheduler::isRunning(Routine::Handle handle) const {
    return std::find(running_.begin(), running_.end(), handle) != running_.end();
}

void Scheduler::drop(Component& owner, Routine::Handle handle) {
    auto& routines = ComponentAccess::routines(owner);
    routines.erase(std::remove_if(routines.begin(), routines.end(),
                                  [handle](const Routine& r) { return r.handle() == handle; }),
                   routines.end());
    untrackIfIdle(owner);
}

void Scheduler::stopAll(Component& owner) {
    // A routine cannot be destroyed while it runs: a running one is marked and
    // dropped as soon as it suspends; the others go at once.
    auto& routines = ComponentAccess::routines(owner);
    for (auto& r : routines) {
        if (r.valid()) {
            r.handle().promise().stopped = true;
        }
    }
    routines.erase(
        std::remove_if(routines.begin(), routines.end(),
                       [this](const Routine& r) { return !r.valid() || !isRunning(r.handle()); }),
        routines.end());
    untrackIfIdle(owner);
}

void Scheduler::callLater(Component& target, std::string_view method, double seconds) {
    if (!(seconds > 0.0)) {
        seconds = 0.0;  // negative or NaN delays run on the next pass
    }
    calls_.push_back({Ref<Component>(target), std::string(method), engine_.now() + seconds,
                      slackFor(seconds), nextOrder_++});
}

void Scheduler::cancelCalls(Component& target, std::string_view method) {
    auto matches = [&](const Call& c) { return c.target.get() == &target && c.method == method; };
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), matches), calls_.end());
    // Calls due in the pass now running, not yet made, are dropped too.
    for (Call& c : dueCalls_) {
        if (matches(c)) {
            c.target.reset();
        }
    }
}

void Scheduler::invoke(Component& target, std::string_view method, const MethodArg& arg) {
    const MethodInfo* info = target.kind().method(method);
    if (!info) {
        log::error(target.describe() + ": no method named \"" + std::string(method) +
                   "\" can be called by name");
        return;
    }
    World::guarded(target, info->name.c_str(), [&] { info->call(target, arg); });
}

bool Scheduler::isDue(Routine::Handle handle) const {
    auto& p = handle.promise();
    if (p.suspendedFrame >= engine_.frame()) {
        return false;  // suspended during this frame: not before the next one
    }
    switch (p.wait) {
        case WaitKind::Frame:
        case WaitKind::None:
            return true;
        case WaitKind::Seconds:
            return engine_.now() + slackFor(p.seconds) >= p.due;
        case WaitKind::Until:
            return !p.condition || p.condition();
    }
    return true;
}

bool Scheduler::resume(Component& owner, Routine::Handle handle) {
    if (!handle || handle.done() || handle.promise().stopped) {
        return false;
    }
    running_.push_back(handle);
    handle.resume();
    running_.pop_back();
    auto& p = handle.promise();
    if (p.error) {
        std::exception_ptr error = p.error;
        p.error = nullptr;
        World::guarded(owner, "routine", [&] { std::rethrow_exception(error); });
        return false;
    }
    if (handle.done() || p.stopped) {
        return false;
    }
    p.suspendedFrame = engine_.frame();
    if (p.wait == WaitKind::Seconds && p.due < 0.0) {
        p.due = engine_.now() + std::max(0.0, p.seconds);
    }
    return true;
}

void Scheduler::runDue() {
    // Delayed calls first, in due order; calls added meanwhile wait for the next frame.
    const double now = engine_.now();
    auto split = std::stable_partition(calls_.begin(), calls_.end(),
                                       [now](const Call& c) { return !(c.due <= now + c.slack); });
    dueCalls_.assign(std::make_move_iterator(split), std::make_move_iterator(calls_.end()));
    calls_.erase(split, calls_.end());
    std::stable_sort(dueCalls_.begin(), dueCalls_.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Indexed: a call may cancel later ones of this pass (cancelCalls clears their target).
    for (std::size_t i = 0; i < dueCalls_.size(); ++i) {
        Component* target = dueCalls_[i].target.get();
        if (!target || ComponentAccess::destroyPending(*target) ||
            target->gameObject().destroyPending()) {
            continue;
        }
        const std::string method = dueCalls_[i].method;
        invoke(*target, method, MethodArg{});
    }
    dueCalls_.clear();

    // Then routines, component by component in stable order. Routines
    // started during this pass wait for the next frame.
    owning_.assign(owners_.items().begin(), owners_.items().end());
    for (Component* owner : owning_) {
        // Components are destroyed only at the end of the frame: still here.
        if (!owner->gameObject().scene().isLoaded()) {
            continue;
        }
        handles_.clear();
        for (const Routine& r : ComponentAccess::routines(*owner)) {
            handles_.push_back(r.handle());
        }
        for (const Routine::Handle h : handles_) {
            const auto& list = ComponentAccess::routines(*owner);
            const bool owned = std::any_of(list.begin(), list.end(),
                                           [h](const Routine& r) { return r.handle() == h; });
            if (!owned) {
                continue;  // stopped by an earlier routine of this pass
            }
            if (h.done() || h.promise().stopped) {
                drop(*owner, h);
                continue;
            }
            bool ready = false;
            bool failed = false;
            try {
                ready = isDue(h);
            } catch (const std::exception& e) {
                log::error(owner->describe() + " routine condition: " + e.what());
                failed = true;
            }
            if (failed || (ready && !resume(*owner, h))) {
                drop(*owner, h);
            }
        }
    }
    owning_.clear();
}

double Scheduler::nextDue() const {
    const double now = engine_.now();
    double next = std::numeric_limits<double>::infinity();
    for (const Call& c : calls_) {
        if (c.target.alive()) {  // a call to a component gone is dropped when due
            next = std::min(next, c.due - c.slack);
        }
    }
    for (const Component* owner : owners_.items()) {
        if (!owner->gameObject().scene().isLoaded()) {
            continue;  // runDue passes it by too
        }
        for (const Routine& r : ComponentAccess::routines(*owner)) {
            if (!r.valid() || r.done()) {
                continue;
            }
            const auto& p = r.handle().promise();
            if (p.wait == WaitKind::Seconds && p.due >= 0.0) {
                next = std::min(next, p.due - slackFor(p.seconds));
            } else {
                return now;
            }
        }
    }
    return std::max(next, now);
}

void Scheduler::track(Component& owner) {
    if (!ComponentAccess::routines(owner).empty() && owner.gameObject().scene().isLoaded()) {
        owners_.insert(owner);
    }
}

void Scheduler::untrackIfIdle(Component& owner) {
    if (ComponentAccess::routines(owner).empty()) {
        owners_.erase(owner);
    }
}

void Scheduler::forget(Component& owner) {
    owners_.erase(owner);
}

void Scheduler::forgetScene(const Scene& scene) {
    owners_.eraseIf([&](const Component* c) { return &c->gameObject().scene() == &scene; });
}

}  // namespace ft::engine
