// The camera and the screen. The main camera is orthographic and looks along
// +z: `orthographicSize` is half the visible height in world units, and the
// aspect is the screen's width over its height.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace ft {

namespace screen {
int width();
int height();
}  // namespace screen

struct Ray {
    Vec3 origin{0.0f, 0.0f, 0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color background{0.0f, 0.0f, 0.0f, 1.0f};

    // The first active, enabled camera of the loaded scenes, or nullptr.
    static Camera* main();
    // Like main(), but throws MissingReferenceError when there is none.
    static Camera& requireMain();

    float aspect() const;
    // A screen point (pixels, origin bottom-left) at `depth` world units in
    // front of the camera; depth 0 gives the point on the camera's own plane.
    Vec3 screenToWorld(Vec2 screen, float depth = 0.0f) const;
    // x, y in pixels; z is the distance in front of the camera.
    Vec3 worldToScreen(Vec3 world) const;
    // Viewport coordinates run 0..1 across the screen.
    Vec3 viewportToWorld(Vec2 viewport, float depth = 0.0f) const;
    // The ray from the camera plane under a screen point into the scene.
    Ray screenPointToRay(Vec2 screen) const;
};

}  // namespace ft
