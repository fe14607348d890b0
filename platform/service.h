// State that a game folder keeps for the running engine rather than for the
// process: made the first time it is asked for while an engine runs, and
// gone with that engine, so every engine (a run, a test, each of a
// benchmark's engines) starts from a fresh one.
//
//   struct Registry { std::vector<Entry> entries; };
//   Registry& registry = ft::service<Registry>();
#pragma once

#include <memory>
#include <typeindex>

namespace ft {

namespace detail {
// The running engine's service of `type`, made by `make` on first use.
void* engineService(std::type_index type, std::shared_ptr<void> (*make)());
}  // namespace detail

// The running engine's T, default-made on first use. Throws std::logic_error
// when no engine runs.
template <class T>
T& service() {
    return *static_cast<T*>(detail::engineService(std::type_index(typeid(T)), [] {
        return std::static_pointer_cast<void>(std::make_shared<T>());
    }));
}

}  // namespace ft
