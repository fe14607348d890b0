// The orthographic camera's conversions between screen, viewport and world.
#include "platform/camera.h"

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace ft {

// Converts points between screen pixels, viewport fractions and world units for an orthographic
// view centred on the camera's object, and picks the camera in use. Screen points become fractions
// of the screen, which are then scaled by half the view's extent; worldToScreen runs the same
// steps backwards. The results aren't stored: each call reads the object's position,
// orthographicSize and the screen size afresh.
FT_COMPONENT(Camera, "Camera") {
    k.field("orthographicSize", &Camera::orthographicSize);
    k.field("background", &Camera::background);
}

namespace {

bool isCamera(const Component& c) {
    return dynamic_cast<const Camera*>(&c) != nullptr;
}

}  // namespace

Camera* Camera::main() {
    // The world keeps the cameras in stable order: the first that counts wins.
    for (Component* c : engine::Engine::current().world().kept(&isCamera)) {
        // The kept list also holds disabled cameras and those on inactive objects, so both are
        // ruled out here on every call.
        const GameObject& object = c->gameObject();
        if (c->enabled() && object.activeInHierarchy() && !object.destroyPending()) {
            // The cast needs no check, since isCamera let only cameras into the list.
            return static_cast<Camera*>(c);
        }
    }
    return nullptr;
}

Camera& Camera::requireMain() {
    if (Camera* c = main()) {
        return *c;
    }
    throw MissingReferenceError("no active camera in the loaded scenes");
}

float Camera::aspect() const {
    return static_cast<float>(screen::width()) / static_cast<float>(screen::height());
}

// With orthographicSize 5 and aspect 2, viewport (1, 0) lands 10 right of the eye and 5 below it;
// (0.5, 0.5) is the eye itself.
Vec3 Camera::viewportToWorld(Vec2 viewport, float depth) const {
    const Vec3 eye = gameObject().position();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return {eye.x + (viewport.x * 2.0f - 1.0f) * halfWidth,
            eye.y + (viewport.y * 2.0f - 1.0f) * halfHeight, eye.z + depth};
}

Vec3 Camera::screenToWorld(Vec2 screenPoint, float depth) const {
    return viewportToWorld({screenPoint.x / static_cast<float>(screen::width()),
                            screenPoint.y / static_cast<float>(screen::height())},
                           depth);
}

Vec3 Camera::worldToScreen(Vec3 world) const {
    const Vec3 eye = gameObject().position();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    const float vx = ((world.x - eye.x) / halfWidth + 1.0f) * 0.5f;
    const float vy = ((world.y - eye.y) / halfHeight + 1.0f) * 0.5f;
    return {vx * static_cast<float>(screen::width()), vy * static_cast<float>(screen::height()),
            world.z - eye.z};
}

// Depth 0 starts the ray at the camera's own z, and parallel projection gives every pixel the same
// +z direction.
Ray Camera::screenPointToRay(Vec2 screenPoint) const {
    return {screenToWorld(screenPoint, 0.0f), {0.0f, 0.0f, 1.0f}};
}

}  // namespace ft
