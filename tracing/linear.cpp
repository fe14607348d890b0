// The straight strokes and their twins: the path laid through the waypoints.
#include "tracing/linear.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "tracing/linear_path.h"

namespace ft::tracing {

namespace {

// Lays a dotted path through the waypoints when the stroke starts. onStart sizes the path for one
// segment and hands over to CrateLine, which fills that segment, then grows the path and fills the
// next until the waypoints run out. IndexPositions and numPoint carry the progress between
// segments and must be 0 at the start, since nothing here resets them. The four registered kinds
// share this code.
template <class T>
void describeLinear(KindBuilder<T>& k) {
    describeStroke(k);
    k.field("strokeEnd", &T::strokeEnd);
    k.field("Posiotions", &T::Posiotions);
    k.field("numPoints", &T::numPoints);
    k.field("isPlay", &T::isPlay);
}

int grownCount(int count, int more) {
    const long long grown = static_cast<long long>(count) + more;
    if (grown > std::numeric_limits<int>::max()) {
        throw std::overflow_error("the path would have more than 2^31 - 1 points");
    }
    return static_cast<int>(grown);
}

}  // namespace

FT_COMPONENT(Linear, "Linear") {
    describeLinear(k);
}
FT_COMPONENT(Linear2, "Linear2") {
    describeLinear(k);
}
FT_COMPONENT(Linear3, "Linear3") {
    describeLinear(k);
}
FT_COMPONENT(Linear4, "Linear4") {
    describeLinear(k);
}

template <class End>
void LinearStroke<End>::onStart() {
    if (Posiotions.size() < 2) {
        throw MissingReferenceError("Posiotions holds " + std::to_string(Posiotions.size()) +
                                    " waypoints; a straight stroke needs at least two");
    }
    // The path needs its size before CrateLine runs, because layLinearSegment throws for an index
    // outside it.
    path().setPointCount(pointCountOf(numPoints));
    CrateLine(0, waypoint(0), waypoint(1));
    placeFollower();
}

template <class End>
void LinearStroke<End>::CrateLine(int n, GameObject& p0, GameObject& p1) {
    // Segment after segment, as far as the waypoints go.
    GameObject* from = &p0;
    GameObject* to = &p1;
    for (;;) {
        // Counted before laying, so that numPoint is already the path index at which the next
        // segment starts.
        numPoint += numPoints;
        // The first point lies one step past the start and the last on the end waypoint, so a
        // waypoint shared by two segments is not laid twice.
        layLinearSegment(path(), n, from->position(), to->position(), numPoints, follower());
        ++IndexPositions;
        // The last waypoint only ends a segment. The signed arithmetic keeps size - 1 from
        // wrapping round on an empty list.
        if (!(static_cast<long long>(IndexPositions) <
              static_cast<long long>(Posiotions.size()) - 1)) {
            return;
        }
        PolylineRenderer& line = path();
        // With three waypoints and numPoints 50, the path grows from 50 to 100 points and the
        // second segment fills indices 50 to 99.
        line.setPointCount(grownCount(line.pointCount(), pointCountOf(numPoints)));
        n = pointCountOf(numPoint);
        from = &waypoint(IndexPositions);
        to = &waypoint(IndexPositions + 1);
    }
}

template <class End>
Vec3 LinearStroke<End>::CalculateLinearPoint(float t, Vec3 p0, Vec3 p1) {
    return linearPoint(t, p0, p1);
}

template <class End>
GameObject& LinearStroke<End>::waypoint(int index) const {
    // The sign is tested first, as the cast would turn a negative index into a huge one.
    if (index < 0 || static_cast<std::size_t>(index) >= Posiotions.size()) {
        throw std::out_of_range("waypoint " + std::to_string(index) +
                                " asked for, but Posiotions holds " +
                                std::to_string(Posiotions.size()));
    }
    return Posiotions[static_cast<std::size_t>(index)].require("Posiotions[" +
                                                               std::to_string(index) + "]");
}

template <class End>
void LinearStroke<End>::hideDecorations() {
    strokeEnd.require("strokeEnd").HideBgBlack();
}

template <class End>
void LinearStroke<End>::startWink() {
    // Nothing here clears isPlay, so later calls leave the sound alone.
    if (!isPlay) {
        WinkSound.require("WinkSound").play();
        isPlay = true;
    }
}

// The member templates are defined in this file and the header declares them extern, so a new End
// type needs its own line here to link.
template class LinearStroke<StrokeEnd>;
template class LinearStroke<StrokeEnd2>;
template class LinearStroke<StrokeEnd3>;
template class LinearStroke<StrokeEnd4>;

}  // namespace ft::tracing
