// Component basics: identity, enabling, destruction, routines and calls by name.
#include "platform/component.h"

#include "engine/core/access.h"
#include "engine/core/engine.h"
#include "engine/core/kind_registry.h"
#include "engine/core/scheduler.h"
#include "engine/core/world.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/object.h"

namespace ft {

// Holds a component's own flags and pointers, and hands wider work to the current engine: the
// world hears of enabling and destruction, the scheduler runs routines and delayed calls. Until an
// object and a kind are attached, gameObject() and kind() throw, while describe() and the state
// checks accept null pointers.
GameObject& Component::gameObject() const {
    if (!object_) {
        throw std::logic_error("component is not attached to an object");
    }
    return *object_;
}

const ComponentKind& Component::kind() const {
    if (!kind_) {
        throw std::logic_error("component has no kind");
    }
    return *kind_;
}

const std::string& Component::kindName() const {
    return kind().name();
}

std::string Component::describe() const {
    std::string where = object_ ? object_->describe() : std::string("detached");
    return where + ", component " + (kind_ ? kind_->name() : std::string("?"));
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // In a scene that is not loaded only the flag changes, and the world is not told.
    if (object_ && object_->scene().isLoaded()) {
        engine::Engine::current().world().componentEnabledChanged(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::destroy() {
    // A detached component, or one in a scene not loaded, ignores the request.
    if (object_ && object_->scene().isLoaded()) {
        engine::Engine::current().world().requestDestroy(*this);
    }
}

void Component::startRoutine(Routine routine) {
    if (!routine.valid()) {
        return;
    }
    // Only the object's state decides: a disabled component on an active object fails the first
    // check but passes the second, so its routine starts.
    if (!isActiveAndEnabled() && !(object_ && object_->activeInHierarchy())) {
        log::error(describe() + ": cannot start a routine while the object is switched off");
        return;
    }
    engine::Engine::current().scheduler().start(*this, std::move(routine));
}

void Component::stopAllRoutines() {
    if (routines_.empty()) {
        return;
    }
    // current() would throw with no engine running, so the list is then cleared directly.
    if (auto* e = engine::Engine::currentOrNull()) {
        e->scheduler().stopAll(*this);
    } else {
        routines_.clear();
    }
}

std::size_t Component::routineCount() const {
    std::size_t n = 0;
    for (const auto& r : routines_) {
        // Finished or stopped routines can still sit in the list, so they are skipped here.
        if (!r.done() && !r.handle().promise().stopped) {
            ++n;
        }
    }
    return n;
}

void Component::callLater(std::string_view method, float seconds) {
    engine::Engine::current().scheduler().callLater(*this, method, seconds);
}

void Component::cancelCalls(std::string_view method) {
    engine::Engine::current().scheduler().cancelCalls(*this, method);
}

void Component::callMethod(std::string_view method) {
    engine::Scheduler::invoke(*this, method, MethodArg{});
}

}  // namespace ft
