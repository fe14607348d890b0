// Events raised by engine components (a button press, a toggle's new value,
// the end of a video) and handled by methods named in the scene, or by
// handlers that a component adds in code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/kind.h"
#include "platform/ref.h"

namespace ft {

class Component;

struct EventBinding {
    Ref<Component> target;
    std::string method;
    // The argument set in the scene; without one the method gets the value
    // the event carries (or none).
    bool hasArgument = false;
    MethodArg argument;
};

class SceneEvent {
public:
    std::vector<EventBinding> bindings;

    // Adds a handler that lives as long as `owner`: once the owner is gone the
    // handler is skipped. Adding the same handler twice makes it run twice.
    void addListener(const Trackable& owner, std::function<void(const MethodArg&)> handler);
    template <class C, class A>
    void addListener(C& owner, void (C::*method)(A)) {
        addListener(owner, [&owner, method](const MethodArg& arg) {
            (owner.*method)(detail::argAs<std::decay_t<A>>(arg));
        });
    }
    template <class C>
    void addListener(C& owner, void (C::*method)()) {
        addListener(owner, [&owner, method](const MethodArg&) { (owner.*method)(); });
    }
    std::size_t listenerCount() const { return listeners_.size(); }

    // Calls every binding, then every live listener, each on its own: one that
    // fails is logged and the others still run.
    void raise(const MethodArg& value = {});

private:
    struct Listener {
        Ref<Trackable> owner;
        std::function<void(const MethodArg&)> handler;
    };
    std::vector<Listener> listeners_;
};

}  // namespace ft
