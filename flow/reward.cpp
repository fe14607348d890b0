// Showing a stage's reward before its next scene.
#include "flow/reward.h"

#include <utility>

#include "platform/routine.h"
#include "platform/scene.h"

namespace ft::flow {

namespace {

float notBelowZero(float seconds) {
    return seconds > 0.0f ? seconds : 0.0f;
}

// A lambda rather than a free function: clang's function-type check cannot
// instrument a free coroutine ("cannot represent a difference across
// sections"). It captures nothing, so the routine's frame owns its copies.
constexpr auto loadAfter = [](float seconds, std::string scene) -> Routine {
    co_await waitSeconds(seconds);
    scenes::loadInBackground(scene);
};

// Switches the reward on, if there is one.
bool switchOn(const Ref<GameObject>& reward) {
    GameObject* shown = reward.get();
    if (shown) {
        shown->setActive(true);
    }
    return shown != nullptr;
}

}  // namespace

bool showRewardThenCall(Component& stage, const Ref<GameObject>& reward, float seconds,
                        std::string_view loadMethod) {
    if (!switchOn(reward)) {
        return false;
    }
    stage.callLater(loadMethod, notBelowZero(seconds));
    return true;
}

bool showRewardThenLoad(Component& keeper, const Ref<GameObject>& reward, float seconds,
                        std::string scene) {
    if (!switchOn(reward)) {
        return false;
    }
    keeper.startRoutine(loadAfter(notBelowZero(seconds), std::move(scene)));
    return true;
}

}  // namespace ft::flow
