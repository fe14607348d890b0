// The reward objects of a completed drawing stage.
#include "scratch/reward_objects.h"

namespace ft::scratch {

void showRewardObjects(const RewardObjects& reward) {
    reward.clockBG.require("ClockBG").setActive(true);
    reward.clockFade.require("ClockFade").gameObject().setActive(true);
    reward.starPlayer.require("StarPlayer").setActive(true);
}

}  // namespace ft::scratch
