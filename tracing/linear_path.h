// The straight dotted path shared by the straight strokes and the take-turn
// slide: how many points a segment gets, where each of them lies, and laying
// one segment into a polyline.
#pragma once

#include "platform/math.h"

namespace ft {
class GameObject;
class PolylineRenderer;
}  // namespace ft

namespace ft::tracing {

// `numPoints` as a point count: the nearest whole number, halves to the even
// neighbour. Throws std::overflow_error when that is no 32-bit int (or NaN).
int pointCountOf(float numPoints);

// p0 + (p1 - p0) * t, coordinate by coordinate.
Vec3 linearPoint(float t, Vec3 p0, Vec3 p1);

// Sets path points n, n + 1, ... for i = 1, 2, ... while i < numPoints + 1:
// point n + i - 1 lies i / numPoints of the way from p0 to p1, with the
// follower's z added to its z. Indices outside the path throw std::out_of_range.
void layLinearSegment(PolylineRenderer& path, int n, Vec3 p0, Vec3 p1, float numPoints,
                      const GameObject& follower);

}  // namespace ft::tracing
