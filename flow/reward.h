// The end of a stage that has a reward: the reward (its stars, its cheer)
// switched on, and the next scene a few seconds later, so the child sees it.
#pragma once

#include <string_view>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace ft::flow {

// Switches `reward` on and has `stage` call its method `loadMethod` after
// `seconds`. Returns false, and does nothing, when no reward is set: the
// caller then loads its next scene at once, as stages without one do.
bool showRewardThenCall(Component& stage, const Ref<GameObject>& reward, float seconds,
                        std::string_view loadMethod);

}  // namespace ft::flow
