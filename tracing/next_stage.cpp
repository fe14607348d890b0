// The hook that calls the stage finale when its animation state is entered.
#include "tracing/next_stage.h"

#include "platform/scene.h"
#include "tracing/play_end_video.h"

namespace ft::tracing {

FT_STATE_HOOK(NextStage, "NextStage");

void NextStage::onStateEnter(Animator& /*animator*/) {
    PlayEndVideo* finale = scenes::findFirst<PlayEndVideo>();
    if (!finale) {
        throw MissingReferenceError("NextStage: no PlayEndVideo is on an active object");
    }
    finale->PlayWink();
}

}  // namespace ft::tracing
