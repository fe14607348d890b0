// Routines and delayed calls by method name, resumed and run once per frame
// after the per-frame calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/kept_lists.h"
#include "platform/kind.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace ft::engine {

class Engine;

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}

    void start(Component& owner, Routine routine);
    void stopAll(Component& owner);

    void callLater(Component& target, std::string_view method, double seconds);
    void cancelCalls(Component& target, std::string_view method);
    std::size_t pendingCalls() const { return calls_.size(); }

    // Calls a published method by name at once. Unknown methods, unsuitable
    // arguments and exceptions are logged as errors naming the component.
    static void invoke(Component& target, std::string_view method, const MethodArg& arg);

    // Runs the delayed calls that are due, then resumes the routines that are due.
    void runDue();
    // The earliest game time at which a delayed call or a routine becomes
    // due: the current time for a routine that waits for a frame or for a
    // condition (which only a frame can test), infinity when none waits.
    double nextDue() const;

    // The components with routines are kept in a list of their own, in
    // stable order, so the pass visits only those: one joins with its first
    // routine (or when its scene joins the game) and leaves with its last,
    // or when the world lets it go.
    void track(Component& owner);
    void forget(Component& owner);
    void forgetScene(const Scene& scene);

private:
    struct Call {
        Ref<Component> target;
        std::string method;
        double due;
        double slack;  // how early (rounding) the call may still count as due
        long long order;
    };

    // Resumes one routine; false once it has finished, failed or was stopped.
    bool resume(Component& owner, Routine::Handle handle);
    // Destroys a routine of `owner` that is not running.
    void drop(Component& owner, Routine::Handle handle);
    void untrackIfIdle(Component& owner);
    bool isDue(Routine::Handle handle) const;
    bool isRunning(Routine::Handle handle) const;

    Engine& engine_;
    std::vector<Call> calls_;
    std::vector<Call> dueCalls_;  // the calls of the pass now running
    long long nextOrder_ = 0;
    std::vector<Routine::Handle> running_;  // innermost last: routines can start routines
    StableList<Component> owners_;
    // The owners and the routines of the pass now running, kept between
    // frames so a steady frame allocates nothing.
    std::vector<Component*> owning_;
    std::vector<Routine::Handle> handles_;
};

}  // namespace ft::engine
