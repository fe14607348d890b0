// The band around a traced path inside which a touch counts at the higher
// tracing levels: measured to the stretch of path from the follower to a few
// points ahead of it, so a finger far along the line, or on a later turn of a
// wave, does not pull the follower on.
#pragma once

#include "platform/math.h"
#include "platform/polyline.h"

namespace ft::tracing {

// The tracing levels. Free is the rule every stage started with: any moving
// touch over the stage walks the follower.
enum class TracingLevel : int { Free = 1, NearTheLine = 2, OnTheLine = 3 };

// How many path points past the follower's the corridor reaches.
inline constexpr int kCorridorAhead = 10;

// Half the corridor's width in world units: 1.2 near the line (about 1.6 cm
// on a 10-inch 1280 x 800 tablet, whose 10-unit-high view shows 80 pixels a
// unit at about 59 pixels a centimetre), 0.6 on the line. Free has none.
float corridorHalfWidth(TracingLevel level);

// The distance in the xy plane from `at` to the path's segments from point
// `from` to point `from + kCorridorAhead` (clamped to the path); a path of
// one point is that point. Infinity for an empty path.
float distanceAhead(const PolylineRenderer& path, int from, Vec2 at);

}  // namespace ft::tracing
