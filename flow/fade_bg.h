// Fades a background picture in over the first half second of its scene.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/sprite_renderer.h"

namespace ft::flow {

class FadeBG : public Component {
public:
    // The sprite renderer of its own object, found when it starts.
    Ref<SpriteRenderer> Background;
    float count = 0.0f;  // seconds of fading so far
    float fade = 0.0f;   // the alpha given to the picture
    bool isFade = true;  // true until the fade has ended; it then stops the routine

    void onStart() override;
    Routine FadeBackgroundStart();
    // One step: alpha up by 0.1 while the summed frame durations stay within
    // half a second; the first step after it ends the fade fully opaque.
    void FadeBackground();
};

}  // namespace ft::flow
