// The corridor around the stretch of path ahead of the follower.
#include "tracing/corridor.h"

#include <algorithm>
#include <limits>

namespace ft::tracing {

namespace {

// Measures how far a touch lies from the stretch of path just ahead, in the xy plane, and gives
// the limit that distance is held against at each tracing level.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float along = glm::dot(ab, ab);
    // Two equal points give along = 0; t then stays 0 and the result is the distance to a, with no
    // division by zero.
    const float t = along > 0.0f ? std::clamp(glm::dot(p - a, ab) / along, 0.0f, 1.0f) : 0.0f;
    return distance(p, a + ab * t);
}

Vec2 flat(Vec3 p) {
    return {p.x, p.y};
}

}  // namespace

float corridorHalfWidth(TracingLevel level) {
    switch (level) {
        case TracingLevel::NearTheLine:
            return 1.2f;
        case TracingLevel::OnTheLine:
            return 0.6f;
        case TracingLevel::Free:
            break;
    }
    return std::numeric_limits<float>::infinity();
}

float distanceAhead(const PolylineRenderer& path, int from, Vec2 at) {
    const int count = path.pointCount();
    if (count == 0) {
        return std::numeric_limits<float>::infinity();
    }
    const int first = std::clamp(from, 0, count - 1);
    const int last = std::min(count - 1, first + kCorridorAhead);
    // Starting from the first point covers a one-point path, where the loop has no segment to
    // visit.
    float nearest = distance(at, flat(path.point(first)));
    for (int i = first; i < last; ++i) {
        nearest =
            std::min(nearest, segmentDistance(at, flat(path.point(i)), flat(path.point(i + 1))));
    }
    return nearest;
}

}  // namespace ft::tracing
