// The background fade.
#include "flow/fade_bg.h"

#include "platform/kind.h"
#include "platform/object.h"
#include "platform/time.h"

namespace ft::flow {

FT_COMPONENT(FadeBG, "FadeBG") {
    k.method("FadeBackground", &FadeBG::FadeBackground);
}

namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr float kStep = 0.1f;
}  // namespace

void FadeBG::onStart() {
    Background = gameObject().requireComponent<SpriteRenderer>("sprite renderer");
    startRoutine(FadeBackgroundStart());
}

Routine FadeBG::FadeBackgroundStart() {
    while (isFade) {
        FadeBackground();
        co_await waitSeconds(0.01);
    }
}

void FadeBG::FadeBackground() {
    SpriteRenderer& picture = Background.require("Background");
    count += time::deltaTime();
    if (count <= kFadeSeconds) {
        fade += kStep;
        const Color c = picture.color;
        picture.color = {c.r, c.g, c.b, fade};
        return;
    }
    // At 20 frames a second or fewer the ten steps do not fit in the half
    // second; the fade still ends with the picture fully shown.
    if (picture.color.a < 1.0f) {
        const Color c = picture.color;
        picture.color = {c.r, c.g, c.b, 1.0f};
    }
    isFade = false;
    count = 1.0f;
}

}  // namespace ft::flow
