// The circle through three points, and angles and points on it.
#include "tracing/circle.h"

#include <cmath>

namespace ft::tracing {

// Fits a circle to three points through the coefficients of a(x² + y²) + bx + cy + d = 0, then
// converts points to angles about its centre and angles back to points on it.
Circle::Circle(Vec2 startPoint, Vec2 midPoint, Vec2 endPoint) {
    const float x1 = startPoint.x, y1 = startPoint.y;
    const float x2 = midPoint.x, y2 = midPoint.y;
    const float x3 = endPoint.x, y3 = endPoint.y;
    const float s1 = x1 * x1 + y1 * y1;
    const float s2 = x2 * x2 + y2 * y2;
    const float s3 = x3 * x3 + y3 * y3;
    const float a = x1 * (y2 - y3) - y1 * (x2 - x3) + x2 * y3 - y2 * x3;
    const float b = s1 * (y3 - y2) + s2 * (y1 - y3) + s3 * (y2 - y1);
    const float c = s1 * (x2 - x3) + s2 * (x3 - x1) + s3 * (x1 - x2);
    const float d = s1 * (y2 * x3 - x2 * y3) + s2 * (x1 * y3 - y1 * x3) + s3 * (y1 * x2 - x1 * y2);
    // a is twice the signed area of the triangle, so a 0 here makes the centre infinite or NaN,
    // which isFinite reports. (1,0), (0,1), (-1,0) give a = 2, b = c = 0, d = -2, hence centre
    // (0,0) and radius 1.
    center = {-b / (2.0f * a), -c / (2.0f * a)};
    radius = std::sqrt((b * b + c * c - 4.0f * a * d) / (4.0f * (a * a)));
}

float Circle::GetAngle(Vec2 point) const {
    float angle = std::atan2(point.y - center.y, point.x - center.x);
    // atan2 is negative below the centre: straight down gives -π/2, which becomes 3π/2.
    if (angle < 0.0f) {
        angle += kTwoPi;
    }
    return angle;
}

Vec2 Circle::GetPoint(float angle) const {
    return {std::cos(angle) * radius + center.x, std::sin(angle) * radius + center.y};
}

bool Circle::isFinite() const {
    return std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(radius);
}

}  // namespace ft::tracing
