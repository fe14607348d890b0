// Screen size in world units, and the scaler that uses it.
#include "flow/screen_size.h"

#include "platform/camera.h"
#include "platform/kind.h"
#include "platform/object.h"

namespace ft::flow {

FT_COMPONENT(Scaler, "Scaler") {}

namespace {
Vec3 topRightCorner() {
    return Camera::requireMain().viewportToWorld({1.0f, 1.0f}, 0.0f);
}
}  // namespace

float ScreenSize::GetScreenToWorldWidth() {
    return topRightCorner().x * 2.0f;
}

float ScreenSize::GetScreenToWorldHeight() {
    return topRightCorner().y * 2.0f;
}

void Scaler::onStart() {
    const float w = ScreenSize::GetScreenToWorldWidth();
    gameObject().setLocalScale({w, w, w});
}

}  // namespace ft::flow
