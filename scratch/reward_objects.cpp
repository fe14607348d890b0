// The reward objects of a completed drawing stage.
#include "scratch/reward_objects.h"

#include "tracing/need.h"

namespace ft::scratch {

void showRewardObjects(const RewardObjects& reward) {
    tracing::need(reward.clockBG, "ClockBG").setActive(true);
    tracing::need(reward.clockFade, "ClockFade").gameObject().setActive(true);
    tracing::need(reward.starPlayer, "StarPlayer").setActive(true);
}

}  // namespace ft::scratch
