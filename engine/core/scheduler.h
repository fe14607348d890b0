// Routines and delayed calls by method name, resumed and run once per frame
// after the per-frame calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
    static void drop(Component& owner, Routine::Handle handle);
    bool isDue(Routine::Handle handle) const;
    bool isRunning(Routine::Handle handle) const;

    Engine& engine_;
    std::vector<Call> calls_;
    std::vector<Call> dueCalls_;  // the calls of the pass now running
    long long nextOrder_ = 0;
    std::vector<Routine::Handle> running_;  // innermost last: routines can start routines
};

}  // namespace ft::engine
