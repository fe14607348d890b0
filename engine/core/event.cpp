// Raising scene events: bound methods first, then code listeners.
#include "platform/event.h"

#include "engine/core/scheduler.h"
#include "platform/component.h"
#include "platform/log.h"

namespace ft {

void SceneEvent::addListener(const Trackable& owner,
                             std::function<void(const MethodArg&)> handler) {
    listeners_.push_back({Ref<Trackable>(const_cast<Trackable*>(&owner)), std::move(handler)});
}

void SceneEvent::raise(const MethodArg& value) {
    // Copies: a handler may add listeners or bindings while we go.
    const std::vector<EventBinding> bindings_now = bindings;
    for (const EventBinding& b : bindings_now) {
        Component* target = b.target.get();
        if (!target) {
            log::error("event handler \"" + b.method + "\": its component is missing");
            continue;
        }
        engine::Scheduler::invoke(*target, b.method, b.hasArgument ? b.argument : value);
    }
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
        Listener listener = listeners_[i];
        Trackable* owner = listener.owner.get();
        if (!owner) {
            continue;
        }
        try {
            listener.handler(value);
        } catch (const std::exception& e) {
            log::error(owner->describe() + " event handler: " + e.what());
        }
    }
    // Forget handlers whose owners are gone.
    std::erase_if(listeners_, [](const Listener& l) { return !l.owner.alive(); });
}

}  // namespace ft
