// Point counts and positions of a straight dotted segment.
#include "tracing/linear_path.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/object.h"
#include "platform/polyline.h"

namespace ft::tracing {

int pointCountOf(float numPoints) {
    // nearbyint follows the current rounding mode, which the game never
    // changes from round-to-nearest-even.
    const float whole = std::nearbyint(numPoints);
    // 2^31 is exactly representable; everything below it and from -2^31 up fits.
    if (!(whole >= -2147483648.0f && whole < 2147483648.0f)) {
        throw std::overflow_error("numPoints " + std::to_string(numPoints) +
                                  " gives no 32-bit point count");
    }
    return static_cast<int>(whole);
}

Vec3 linearPoint(float t, Vec3 p0, Vec3 p1) {
    return {p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t, p0.z + (p1.z - p0.z) * t};
}

void layLinearSegment(PolylineRenderer& path, int n, Vec3 p0, Vec3 p1, float numPoints,
                      const GameObject& follower) {
    for (long long i = 1; static_cast<float>(i) < numPoints + 1.0f; ++i) {
        const long long index = n + i - 1;
        if (index < 0 || index >= path.pointCount()) {
            throw std::out_of_range("path point " + std::to_string(index) +
                                    " is outside the path of " + std::to_string(path.pointCount()) +
                                    " points");
        }
        Vec3 p = linearPoint(static_cast<float>(i) / numPoints, p0, p1);
        p.z += follower.position().z;
        path.setPoint(static_cast<int>(index), p);
    }
}

}  // namespace ft::tracing
