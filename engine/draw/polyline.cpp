// Polyline renderers: their points and pattern. Drawing them is engine/draw/renderer.cpp.
#include "platform/polyline.h"

#include <stdexcept>
#include <string>

#include "platform/kind.h"

namespace ft {

// Registers the polyline's fields under string names and gives index-checked access to its points.
// setPointCount sizes the list first, since setPoint only overwrites points that already exist.
FT_COMPONENT(PolylineRenderer, "PolylineRenderer") {
    k.field("points", &PolylineRenderer::points);
    k.field("width", &PolylineRenderer::width);
    k.field("color", &PolylineRenderer::color);
    k.field("dashLength", &PolylineRenderer::dashLength);
    k.field("gapLength", &PolylineRenderer::gapLength);
    k.field("sortingOrder", &PolylineRenderer::sortingOrder);
}

void PolylineRenderer::setPointCount(int count) {
    // Checked before the cast below, which would turn -1 into a huge size. Zero passes and empties
    // the line.
    if (count < 0 || count > kMaxPoints) {
        throw std::invalid_argument("a polyline cannot have " + std::to_string(count) +
                                    " points (at most " + std::to_string(kMaxPoints) + ")");
    }
    // Going from 2 points to 4 keeps the first two and adds two at the origin; shrinking drops the
    // tail.
    points.resize(static_cast<std::size_t>(count), Vec3{0.0f, 0.0f, 0.0f});
}

namespace {
void checkIndex(int index, std::size_t count) {
    // With 3 points, 0 to 2 pass and 3 throws; an empty line rejects every index.
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        throw std::out_of_range("polyline point " + std::to_string(index) +
                                " asked for, but it has " + std::to_string(count) + " points");
    }
}
}  // namespace

Vec3 PolylineRenderer::point(int index) const {
    checkIndex(index, points.size());
    return points[static_cast<std::size_t>(index)];
}

void PolylineRenderer::setPoint(int index, Vec3 p) {
    checkIndex(index, points.size());
    points[static_cast<std::size_t>(index)] = p;
}

}  // namespace ft
