// The end of a stage that has a reward: the reward (its stars, its cheer)
// switched on, and the next scene a few seconds later, so the child sees it.
#pragma once

#include <string>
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

// Switches `reward` on and starts the background load of `scene` after
// `seconds`, by a routine of `keeper`: a component that stays while the
// reward shows (the one that finished the stage may be on its way out). The
// load is not started when the keeper goes first, so a child who leaves
// during the reward is not followed by the next scene. Returns false, and
// does nothing, when no reward is set.
bool showRewardThenLoad(Component& keeper, const Ref<GameObject>& reward, float seconds,
                        std::string scene);

}  // namespace ft::flow
