// The reward shown when a drawing stage completes: the clock background, the
// clock's fade picture and the star video's player switched on, then the
// star video, which the caller starts.
#pragma once

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sprite_renderer.h"

namespace ft::scratch {

struct RewardObjects {
    const Ref<GameObject>& clockBG;
    const Ref<SpriteRenderer>& clockFade;
    const Ref<GameObject>& starPlayer;
};

// Switches the reward objects on; throws MissingReferenceError naming the
// first one that is not set.
void showRewardObjects(const RewardObjects& reward);

}  // namespace ft::scratch
