// Interior angles by the law of cosines.
#include "tracing/triangle.h"

#include <cmath>

#include "tracing/circle.h"

namespace ft::tracing {

// Takes two angles from the side lengths and the third from the sum of pi. The points must be
// distinct; (0, 0), (3, 0), (0, 4) give about 1.571, 0.927 and 0.644.
std::array<float, 3> Triangle::GetAngles(Vec2 point0, Vec2 point1, Vec2 point2) {
    const float d01 = distance(point0, point1);
    const float d20 = distance(point2, point0);
    const float d12 = distance(point1, point2);
    const float angle0 = std::acos((d01 * d01 + d20 * d20 - d12 * d12) / (2.0f * d01 * d20));
    const float angle1 = std::acos((d01 * d01 + d12 * d12 - d20 * d20) / (2.0f * d01 * d12));
    return {angle0, angle1, kPi - angle0 - angle1};
}

}  // namespace ft::tracing
