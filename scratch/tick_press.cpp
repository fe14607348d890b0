// A tick that says "not yet" when pressed too early.
#include "scratch/tick_press.h"

#include <cmath>
#include <numbers>

#include "platform/input.h"
#include "platform/kind.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "scratch/scrubbable_sprite.h"

namespace ft::scratch {

FT_COMPONENT(TickPress, "TickPress") {
    k.field("canvas", &TickPress::canvas);
    k.field("hint", &TickPress::hint);
    k.field("wobbleSeconds", &TickPress::wobbleSeconds);
    k.field("wobbleReach", &TickPress::wobbleReach);
    k.method("Press", &TickPress::Press);
}

namespace {

// Swings to each side this many times in one wobble, dying away.
constexpr float kSwings = 3.0f;

ScrubbableCanvas& canvasOn(const Ref<GameObject>& object) {
    return object.require("canvas").requireComponent<ScrubbableCanvas>("scratch canvas");
}

}  // namespace

void TickPress::onStart() {
    try {
        canvasOn(canvas);
    } catch (...) {
        setEnabled(false);
        throw;
    }
}

void TickPress::place(float offset) {
    if (auto* rect = gameObject().getComponent<RectTransform>()) {
        rect->anchoredPosition = {rest_.x + offset, rest_.y};
    } else {
        const Vec3 at = gameObject().position();
        gameObject().setPosition({rest_.x + offset, rest_.y, at.z});
    }
}

void TickPress::Press() {
    ScrubbableCanvas& c = canvasOn(canvas);
    c.StartCheckPainted();
    // A canvas that could not start has nothing to measure.
    if (!c.isActiveAndEnabled() || c.IsAllPainted()) {
        return;
    }
    if (!wobbling()) {
        if (const auto* rect = gameObject().getComponent<RectTransform>()) {
            rest_ = rect->anchoredPosition;
        } else {
            const Vec3 at = gameObject().position();
            rest_ = {at.x, at.y};
        }
    }
    wobbled_ = 0.0f;
    hintDue_ = hint.assigned();
}

void TickPress::onFrame() {
    if (wobbling()) {
        wobbled_ += time::deltaTime();
        if (!(wobbled_ < wobbleSeconds)) {
            wobbled_ = -1.0f;
            place(0.0f);
        } else {
            const float t = wobbled_ / wobbleSeconds;
            place(wobbleReach * (1.0f - t) *
                  std::sin(2.0f * std::numbers::pi_v<float> * kSwings * t));
        }
    }
    // The hand goes away while a finger is down, so it shows once the
    // finger that pressed the tick has lifted.
    if (hintDue_ && input::touchCount() == 0 && !input::pointer().held) {
        hintDue_ = false;
        if (flow::Hint* hand = hint.get()) {
            hand->Show();
        }
    }
}

}  // namespace ft::scratch
