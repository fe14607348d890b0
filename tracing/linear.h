// The straight strokes: a dotted path through a list of waypoints, numPoints
// points per segment. Linear and its numbered twins behave alike and differ
// only in which twin of StrokeEnd they hide the stage decorations with.
#pragma once

#include <vector>

#include "tracing/stroke.h"
#include "tracing/stroke_end.h"

namespace ft::tracing {

template <class End>
class LinearStroke : public Stroke<Component> {
public:
    // Hides the stage decorations on the stage's last stroke.
    Ref<End> strokeEnd;
    // The waypoints; at least two.
    std::vector<Ref<GameObject>> Posiotions;
    // Points per segment; a whole number of at least 1.
    float numPoints = 50.0f;
    // Whether this stroke has started its wink.
    bool isPlay = false;

    // Lays the segment from p0 to p1 from path index n on, then the segments
    // that follow it in Posiotions.
    void CrateLine(int n, GameObject& p0, GameObject& p1);
    static Vec3 CalculateLinearPoint(float t, Vec3 p0, Vec3 p1);

    void onStart() override;

protected:
    void hideDecorations() override;
    // Straight strokes keep the path's depth and wink once per stroke.
    Vec3 followerSpot(Vec3 pathPoint) const override { return pathPoint; }
    void startWink() override;

private:
    GameObject& waypoint(int index) const;

    // The first waypoint of the segment being built.
    int IndexPositions = 0;
    // Points laid so far.
    float numPoint = 0.0f;
};

class Linear final : public LinearStroke<StrokeEnd> {};
class Linear2 final : public LinearStroke<StrokeEnd2> {};
class Linear3 final : public LinearStroke<StrokeEnd3> {};
class Linear4 final : public LinearStroke<StrokeEnd4> {};

extern template class LinearStroke<StrokeEnd>;
extern template class LinearStroke<StrokeEnd2>;
extern template class LinearStroke<StrokeEnd3>;
extern template class LinearStroke<StrokeEnd4>;

}  // namespace ft::tracing
