// Scene references a component cannot work without are checked once, when it
// starts: a missing one is one error line naming the object, the component
// and the field, and the component switches itself off instead of failing
// again on every frame.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ft::colouring {

// Runs `check`; if it throws, switches `component` off and lets the error go
// on to the engine, which logs it once.
template <class Check>
void checkAtStart(Component& component, Check&& check) {
    try {
        check();
    } catch (...) {
        component.setEnabled(false);
        throw;
    }
}

// Every entry of a reference list must be set; `field` names the list.
template <class T>
void needAll(const std::vector<Ref<T>>& list, const std::string& field) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].require(field + "[" + std::to_string(i) + "]");
    }
}

}  // namespace ft::colouring
