// A circle in the x-y plane, and the angles and points on it. Angles are in
// radians, counter-clockwise from the positive x axis.
#pragma once

#include "platform/math.h"

namespace ft::tracing {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;

class Circle {
public:
    Vec2 center{0.0f, 0.0f};  // in world units
    float radius = 0.0f;  // in world units; not finite for a circle through three collinear points

    Circle(Vec2 inputCenter, float inputRadius) : center(inputCenter), radius(inputRadius) {}
    // The circle through three points. Three points on one line, or two equal
    // ones, give no circle: the centre or the radius is then not finite.
    Circle(Vec2 startPoint, Vec2 midPoint, Vec2 endPoint);

    // The angle of `point` seen from the centre, in [0, 2π).
    float GetAngle(Vec2 point) const;
    Vec2 GetPoint(float angle) const;
    // Whether the centre and the radius are finite numbers.
    bool isFinite() const;
};

}  // namespace ft::tracing
