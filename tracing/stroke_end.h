// The stage decorations that the last stroke of a stage hides while its
// follower stands on the end point. StrokeEnd and its numbered twins behave
// alike; each straight stroke class names its own twin, so they stay
// separate kinds.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace ft::tracing {

class StrokeEndBase : public Component {
public:
    // Entries 0 to 3 are switched off; entry 4 carries a sound that is stopped.
    std::vector<Ref<GameObject>> item;

    // Throws MissingReferenceError, changing nothing, with fewer than five entries.
    void HideBgBlack();
};

class StrokeEnd final : public StrokeEndBase {};
class StrokeEnd2 final : public StrokeEndBase {};
class StrokeEnd3 final : public StrokeEndBase {};
class StrokeEnd4 final : public StrokeEndBase {};

}  // namespace ft::tracing
