// The camera ray and the 3D cast shared by the colouring and matching components.
#include "colouring/pointer_ray.h"

namespace ft::colouring {

Aim heldPointer() {
    const Pointer pointer = input::pointer();
    return {pointer.position, pointer.held};
}

std::optional<Aim> firstTouchIn(TouchPhase phase) {
    if (input::touchCount() == 0) {
        return std::nullopt;
    }
    const Touch first = input::touch(0);
    return Aim{first.position, first.phase == phase};
}

Ray rayThrough(Vec2 screen) {
    return Camera::requireMain().screenPointToRay(screen);
}

GameObject* castRay(const Ray& ray, RaycastHit& hit) {
    if (!physics::raycast(ray, hit)) {
        hit = RaycastHit{};
        return nullptr;
    }
    return hit.object;
}

}  // namespace ft::colouring
