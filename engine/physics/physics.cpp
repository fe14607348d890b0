// Physics queries: ray casts against 3D boxes, point tests against 2D
// shapes, and the picker that tells the engine which object a press began
// over (for onDrag).
//
// The tests are written by hand rather than through the installed physics
// library. Everything here is a static shape query (axis-aligned boxes,
// circles, polygons; no rotation, no simulation), which is a few lines of
// geometry each; keeping it in our own code keeps the answers exact and
// repeatable (no broad-phase tree whose order depends on insertion history,
// no contact skin around shapes) and spares mirroring every collider into a
// second world each time an object moves.
//
// Which colliders take part: enabled ones, not waiting to be destroyed, on
// objects that are active in their hierarchy and not waiting to be destroyed.
// They are visited in the world's stable order (scene load order, object
// order, component order), so ties always go to the first one. The world
// keeps a list of each dimension's colliders, so a query visits only those.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/core/access.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace ft {
namespace {

bool takesPart(const Component& c) {
    if (!c.enabled() || ComponentAccess::destroyPending(c)) {
        return false;
    }
    const GameObject& object = c.gameObject();
    return object.activeInHierarchy() && !object.destroyPending();
}

// 2D point tests see a destroyed object until the end of its frame, as the
// rest of the scene does: of two dots under one point, one goes per frame.
bool takesPartIn2D(const Component& c) {
    return c.enabled() && c.gameObject().activeInHierarchy();
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Direction components smaller than this are treated as parallel to the
// slab: their reciprocal would overflow, and over any distance a scene spans
// such a ray does not move along that axis.
constexpr float kParallel = 1e-20f;

// The distance along the unit direction `dir` at which the ray from `origin`
// enters the box, 0 when it starts inside; nothing when it misses. Touching
// a face or an edge counts as a hit.
std::optional<float> entryDistance(Vec3 origin, Vec3 dir, Vec3 min, Vec3 max) {
    float tEnter = 0.0f;
    float tLeave = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = dir[axis];
        if (std::abs(d) < kParallel) {
            if (o < min[axis] || o > max[axis]) {
                return std::nullopt;
            }
            continue;
        }
        float t1 = (min[axis] - o) / d;
        float t2 = (max[axis] - o) / d;
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        tEnter = std::max(tEnter, t1);
        tLeave = std::min(tLeave, t2);
        if (tEnter > tLeave) {
            return std::nullopt;
        }
    }
    return tEnter;
}

bool isCollider(const Component& c) {
    return dynamic_cast<const Collider*>(&c) != nullptr;
}

bool isCollider2D(const Component& c) {
    return dynamic_cast<const Collider2D*>(&c) != nullptr;
}

engine::World& world() {
    return engine::Engine::current().world();
}

}  // namespace

namespace physics {

std::optional<RaycastHit> raycast(const Ray& ray) {
    // A ray with no direction, or with values that are not numbers, goes nowhere.
    if (!finite(ray.origin) || !finite(ray.direction) ||
        glm::dot(ray.direction, ray.direction) == 0.0f) {
        return std::nullopt;
    }
    const Vec3 dir = glm::normalize(ray.direction);
    if (!finite(dir)) {
        return std::nullopt;
    }
    std::optional<RaycastHit> best;
    for (Component* c : world().kept(&isCollider)) {
        if (!takesPart(*c) || c->gameObject().layer() == kIgnoreRaycastLayer) {
            continue;
        }
        auto* collider = static_cast<Collider*>(c);
        Vec3 min;
        Vec3 max;
        collider->worldBox(min, max);
        if (!finite(min) || !finite(max)) {
            continue;  // a box scaled to infinity or by a bad number has no place
        }
        const std::optional<float> t = entryDistance(ray.origin, dir, min, max);
        // Strictly nearer only: an equal distance keeps the earlier collider.
        if (t && (!best || *t < best->distance)) {
            best = RaycastHit{collider, &c->gameObject(), ray.origin + dir * *t, *t};
        }
    }
    return best;
}

bool raycast(const Ray& ray, RaycastHit& hit) {
    if (std::optional<RaycastHit> found = raycast(ray)) {
        hit = *found;
        return true;
    }
    hit = RaycastHit{};
    return false;
}

Collider2D* overlapPoint(Vec2 point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        return nullptr;
    }
    for (Component* c : world().kept(&isCollider2D)) {
        auto* collider = static_cast<Collider2D*>(c);
        if (takesPartIn2D(*c) && collider->overlapsPoint(point)) {
            return collider;
        }
    }
    return nullptr;
}

}  // namespace physics

namespace {

// The object under a screen point: the nearest box the main camera's ray
// meets, else the 2D collider at the camera's world point there.
GameObject* pick(Vec2 screenPoint) {
    const Camera* camera = Camera::main();
    if (!camera) {
        return nullptr;
    }
    if (std::optional<RaycastHit> hit = physics::raycast(camera->screenPointToRay(screenPoint))) {
        return hit->object;
    }
    const Vec3 onPlane = camera->screenToWorld(screenPoint);
    if (Collider2D* collider = physics::overlapPoint({onPlane.x, onPlane.y})) {
        return &collider->gameObject();
    }
    return nullptr;
}

[[maybe_unused]] const bool pickerPlugin = engine::registerPlugin(
    engine::FrameOrder::Physics, [](engine::Engine& e) { e.setPicker(&pick); });

}  // namespace
}  // namespace ft
