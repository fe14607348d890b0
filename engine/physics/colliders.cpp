// The collider components: their scene registrations and their shapes in
// world space. Objects have no rotation, so every shape is its local shape
// scaled by the object's world scale and moved to its world position.
//
// Edges count as inside. Moving a shape into world space rounds, so a point
// that lies exactly on an edge in local terms may land a hair outside it in
// float: points within kEdgeTolerance world units of an edge count as on it.
#include <algorithm>
#include <cmath>

#include "platform/kind.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace ft {

FT_COMPONENT(BoxCollider, "BoxCollider") {
    k.field("center", &BoxCollider::center);
    k.field("size", &BoxCollider::size);
}

FT_COMPONENT(BoxCollider2D, "BoxCollider2D") {
    k.field("offset", &BoxCollider2D::offset);
    k.field("size", &BoxCollider2D::size);
}

FT_COMPONENT(CircleCollider2D, "CircleCollider2D") {
    k.field("offset", &CircleCollider2D::offset);
    k.field("radius", &CircleCollider2D::radius);
}

FT_COMPONENT(PolygonCollider2D, "PolygonCollider2D") {
    k.field("offset", &PolygonCollider2D::offset);
    k.field("points", &PolygonCollider2D::points);
}

namespace {

// A millionth of a screen's height or so: far below anything a finger can
// aim at, far above float rounding at the sizes scenes use.
constexpr float kEdgeTolerance = 1e-5f;

Vec2 planar(Vec3 v) {
    return {v.x, v.y};
}

// Where a local 2D point of the object lands in the world.
Vec2 toWorld(const GameObject& object, Vec2 local) {
    return planar(object.position()) + local * planar(object.worldScale());
}

// Whether p lies on the segment a-b, within the edge tolerance.
bool onSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float lengthSq = glm::dot(ab, ab);
    if (lengthSq == 0.0f) {
        return glm::distance(p, a) <= kEdgeTolerance;
    }
    const float t = std::clamp(glm::dot(p - a, ab) / lengthSq, 0.0f, 1.0f);
    return glm::distance(p, a + ab * t) <= kEdgeTolerance;
}

}  // namespace

void BoxCollider::worldBox(Vec3& min, Vec3& max) const {
    const GameObject& object = gameObject();
    const Vec3 scale = object.worldScale();
    const Vec3 middle = object.position() + center * scale;
    // A negative size or scale mirrors the box; it covers the same space.
    const Vec3 half = glm::abs(size * scale) * 0.5f;
    min = middle - half;
    max = middle + half;
}

bool BoxCollider2D::overlapsPoint(Vec2 world) const {
    const GameObject& object = gameObject();
    const Vec2 middle = toWorld(object, offset);
    const Vec2 half = glm::abs(size * planar(object.worldScale())) * 0.5f + kEdgeTolerance;
    return std::abs(world.x - middle.x) <= half.x && std::abs(world.y - middle.y) <= half.y;
}

bool CircleCollider2D::overlapsPoint(Vec2 world) const {
    const GameObject& object = gameObject();
    const Vec3 scale = object.worldScale();
    const float r = std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.y));
    return glm::distance(world, toWorld(object, offset)) <= r + kEdgeTolerance;
}

bool PolygonCollider2D::overlapsPoint(Vec2 world) const {
    // Fewer than three points enclose nothing.
    if (points.size() < 3) {
        return false;
    }
    const GameObject& object = gameObject();
    std::vector<Vec2> corners;
    corners.reserve(points.size());
    for (Vec2 p : points) {
        corners.push_back(toWorld(object, offset + p));
    }
    // Even-odd rule: a ray to +x crosses the outline an odd number of times
    // from inside. It handles concave outlines, and mirrored ones (negative
    // scale) alike. Edges are checked first, since the crossing count is
    // unreliable exactly on the outline.
    bool inside = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Vec2 a = corners[i];
        const Vec2 b = corners[j];
        if (onSegment(world, a, b)) {
            return true;
        }
        if ((a.y > world.y) != (b.y > world.y)) {
            const float crossX = a.x + (world.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (world.x < crossX) {
                inside = !inside;
            }
        }
    }
    return inside;
}

}  // namespace ft
