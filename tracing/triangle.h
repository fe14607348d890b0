// The interior angles of the triangle of three points.
#pragma once

#include <array>

#include "platform/math.h"

namespace ft::tracing {

class Triangle {
public:
    // The angles at point0, point1 and point2, in that order, in radians.
    static std::array<float, 3> GetAngles(Vec2 point0, Vec2 point1, Vec2 point2);
};

}  // namespace ft::tracing
