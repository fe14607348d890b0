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

Routine loadAfter(float seconds, std::string scene) {
    co_await waitSeconds(seconds);
    scenes::loadInBackground(scene);
}

}  // namespace

bool showRewardThenCall(Component& stage, const Ref<GameObject>& reward, float seconds,
                        std::string_view loadMethod) {
    GameObject* shown = reward.get();
    if (!shown) {
        return false;
    }
    shown->setActive(true);
    stage.callLater(loadMethod, notBelowZero(seconds));
    return true;
}

bool showRewardThenLoad(Component& keeper, const Ref<GameObject>& reward, float seconds,
                        std::string scene) {
    GameObject* shown = reward.get();
    if (!shown) {
        return false;
    }
    shown->setActive(true);
    keeper.startRoutine(loadAfter(notBelowZero(seconds), std::move(scene)));
    return true;
}

}  // namespace ft::flow
