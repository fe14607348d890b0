// The animation-state hook that starts the stage finale: entering the state
// that carries it calls PlayWink() of the scene's PlayEndVideo, every time.
#pragma once

#include "platform/animation.h"

namespace ft::tracing {

class NextStage final : public StateHook {
public:
    // Throws MissingReferenceError when no PlayEndVideo is loaded.
    void onStateEnter(Animator& animator) override;
};

}  // namespace ft::tracing
