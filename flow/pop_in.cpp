// A picture that pops in: an ease-out with a small overshoot.
#include "flow/pop_in.h"

#include "platform/kind.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace ft::flow {

FT_COMPONENT(PopIn, "PopIn") {
    k.field("delay", &PopIn::delay);
    k.field("duration", &PopIn::duration);
}

float PopIn::sizeAt(float t, float duration) {
    if (!(t > 0.0f)) {  // also NaN
        return 0.0f;
    }
    if (!(duration > 0.0f) || t >= duration) {
        return 1.0f;
    }
    // The "back" ease-out: overshoots by about a tenth near two thirds of the way.
    constexpr float kBack = 1.70158f;
    const float u = t / duration - 1.0f;
    return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}

void PopIn::onEnable() {
    if (!measured_) {
        measured_ = true;
        if (const auto* rect = gameObject().getComponent<RectTransform>()) {
            fullSize_ = rect->sizeDelta;
        } else {
            fullScale_ = gameObject().localScale();
        }
    }
    elapsed_ = 0.0f;
    resize(0.0f);
}

void PopIn::onFrame() {
    elapsed_ += time::deltaTime();
    resize(sizeAt(elapsed_ - delay, duration));
    if (elapsed_ < delay) {
        time::frameWantedIn(delay - elapsed_);  // nothing shows until the delay is over
    }
}

void PopIn::resize(float share) {
    if (auto* rect = gameObject().getComponent<RectTransform>()) {
        rect->sizeDelta = fullSize_ * share;
    } else {
        gameObject().setLocalScale(fullScale_ * share);
    }
}

}  // namespace ft::flow
