// Showing a stage's reward before its next scene.
#include "flow/reward.h"

namespace ft::flow {

bool showRewardThenCall(Component& stage, const Ref<GameObject>& reward, float seconds,
                        std::string_view loadMethod) {
    GameObject* shown = reward.get();
    if (!shown) {
        return false;
    }
    shown->setActive(true);
    stage.callLater(loadMethod, seconds > 0.0f ? seconds : 0.0f);
    return true;
}

}  // namespace ft::flow
