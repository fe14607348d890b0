// Physics queries: 3D colliders hit by rays, and 2D colliders tested at points.
// Colliders follow their object's world position and world scale (objects
// have no rotation). Only enabled colliders on active objects take part.
#pragma once

#include <optional>
#include <vector>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"

namespace ft {

class GameObject;

// 3D colliders, hit by ray casts.
class Collider : public Component {
public:
    // The collider's world-space box (min and max corners).
    virtual void worldBox(Vec3& min, Vec3& max) const = 0;
};

class BoxCollider : public Collider {
public:
    Vec3 center{0.0f, 0.0f, 0.0f};
    Vec3 size{1.0f, 1.0f, 1.0f};
    void worldBox(Vec3& min, Vec3& max) const override;
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    Vec3 point{0.0f, 0.0f, 0.0f};
    float distance = 0.0f;
};

// 2D colliders, tested at world points in the x-y plane.
class Collider2D : public Component {
public:
    Vec2 offset{0.0f, 0.0f};
    // Whether the world point lies inside (edges count as inside).
    virtual bool overlapsPoint(Vec2 world) const = 0;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1.0f, 1.0f};
    bool overlapsPoint(Vec2 world) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;  // scaled by the larger of the object's x and y scale
    bool overlapsPoint(Vec2 world) const override;
};

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;  // local, scaled by the object's scale
    bool overlapsPoint(Vec2 world) const override;
};

namespace physics {

// The nearest 3D collider along the ray, of unlimited length, on every layer
// but kIgnoreRaycastLayer; nothing when the ray meets none. A ray starting
// inside a box hits it at distance 0.
std::optional<RaycastHit> raycast(const Ray& ray);
bool raycast(const Ray& ray, RaycastHit& hit);

// One 2D collider at the world point, or nullptr. When several overlap, the
// same one answers every time for the same scene: the first in scene order.
Collider2D* overlapPoint(Vec2 world);

}  // namespace physics
}  // namespace ft
