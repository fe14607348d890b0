// Scene references that a tracing component cannot do without: a missing one
// stops the operation with an error that names the field.
#pragma once

#include <string>
#include <string_view>

#include "platform/ref.h"

namespace ft::tracing {

template <class T>
T& need(const Ref<T>& ref, std::string_view field) {
    if (T* target = ref.get()) {
        return *target;
    }
    throw MissingReferenceError(std::string(field) +
                                (ref.assigned() ? " has been destroyed" : " is not set"));
}

}  // namespace ft::tracing
