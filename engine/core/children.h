// Starting a run as a named child (the --child option).
#pragma once

#include <string>

#include "engine/store/child_index.h"

namespace ft::engine {

class Engine;

// Makes the child called `name` current (the first whose name is the same
// by `same`), adding them when no child has that name. A data folder whose one store is still empty
// (a new machine, a classroom stand's first login) names its first child instead, so the stand does
// not start with two. False, with `why`, when the child cannot be added.
bool playAsChild(Engine& engine, const std::string& name, const ChildIndex::SameName& same,
                 std::string& why);

}  // namespace ft::engine
