// Hiding the stage decorations at the end of the last stroke.
#include "tracing/stroke_end.h"

#include <string>

#include "platform/audio.h"
#include "platform/kind.h"

namespace ft::tracing {

namespace {
// Switches off a stage's decorations and silences the sound among them. The kinds share one body
// in StrokeEndBase, and this template registers the same field and method for each, so a new twin
// needs only its class and an FT_COMPONENT block.
template <class T>
void describeStrokeEnd(KindBuilder<T>& k) {
    k.field("item", &T::item);
    k.method("HideBgBlack", &T::HideBgBlack);
}
}  // namespace

FT_COMPONENT(StrokeEnd, "StrokeEnd") {
    describeStrokeEnd(k);
}
FT_COMPONENT(StrokeEnd2, "StrokeEnd2") {
    describeStrokeEnd(k);
}
FT_COMPONENT(StrokeEnd3, "StrokeEnd3") {
    describeStrokeEnd(k);
}
FT_COMPONENT(StrokeEnd4, "StrokeEnd4") {
    describeStrokeEnd(k);
}

void StrokeEndBase::HideBgBlack() {
    constexpr std::size_t kNeeded = 5;
    // The fixed indices below rely on this check; a list of four would be read past its end at
    // item[4].
    if (item.size() < kNeeded) {
        throw MissingReferenceError(kindName() + " on " + gameObject().describe() +
                                    " needs five item entries, has " + std::to_string(item.size()));
    }
    for (std::size_t i = 0; i < 4; ++i) {
        item[i].require("item[" + std::to_string(i) + "]").setActive(false);
    }
    // Entry 4 is not switched off; only its sound stops.
    item[4].require("item[4]").requireComponent<AudioSource>("sound source").stop();
}

}  // namespace ft::tracing
