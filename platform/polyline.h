// Polyline renderers: a line through indexed world points, solid or dotted.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace ft {

class PolylineRenderer : public Component {
public:
    std::vector<Vec3> points;
    float width = 0.1f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Dotted pattern in world units along the line: a dash, then a gap.
    // A gap of 0 draws a solid line.
    float dashLength = 0.0f;
    float gapLength = 0.0f;
    int sortingOrder = 0;

    int pointCount() const { return static_cast<int>(points.size()); }
    // Growing keeps the points there and adds (0, 0, 0); shrinking drops the last.
    // A negative count, or one above kMaxPoints, is refused with
    // std::invalid_argument: counts come from scene fields, and 2^31 points
    // would be 25 GB.
    void setPointCount(int count);
    static constexpr int kMaxPoints = 1 << 20;
    // Exact: a point reads back as it was set. Throws std::out_of_range
    // outside 0..pointCount()-1.
    Vec3 point(int index) const;
    void setPoint(int index, Vec3 p);
};

}  // namespace ft
