// The arc stroke: the circle through the control points, sampled into the path.
#include "tracing/arc_stroke.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "platform/log.h"
#include "tracing/circle.h"
#include "tracing/triangle.h"

namespace ft::tracing {

FT_COMPONENT(ScriptTester, "ScriptTester") {
    describeStroke(k);
    k.field("controlPointTransformList", &ScriptTester::controlPointTransformList);
    k.field("strokeEnd", &ScriptTester::strokeEnd);
    k.field("step", &ScriptTester::step);
    k.field("arcRenderer", &ScriptTester::arcRenderer);
    k.field("circleRenderer", &ScriptTester::circleRenderer);
    k.method("Draw", &ScriptTester::Draw);
}

namespace {

constexpr std::size_t kControlPoints = 3;

// 2 * step, or an overflow error when that is no 32-bit int.
int circlePointCount(int step) {
    const long long count = 2LL * step;
    if (count > std::numeric_limits<int>::max() || count < std::numeric_limits<int>::min()) {
        throw std::overflow_error("step " + std::to_string(step) +
                                  " gives no 32-bit point count for the circle");
    }
    return static_cast<int>(count);
}

}  // namespace

void ScriptTester::onStart() {
    if (controlPointTransformList.size() < kControlPoints) {
        throw MissingReferenceError("controlPointTransformList holds " +
                                    std::to_string(controlPointTransformList.size()) +
                                    " control points; an arc needs three");
    }
    // One point gives no arc (its angle step divides by zero), nor do none.
    if ((arcRenderer || circleRenderer) && step < 2) {
        throw std::invalid_argument("step " + std::to_string(step) +
                                    " gives no arc; an arc needs at least 2 points");
    }
    if (PolylineRenderer* arc = arcRenderer.get()) {
        arc->setPointCount(step);
    }
    if (PolylineRenderer* circle = circleRenderer.get()) {
        circle->setPointCount(circlePointCount(step));
    }
    // Without a circle there is no path to walk: the follower stays where it
    // is rather than being sent to a position that is not a number.
    if (build()) {
        placeFollower();
    }
}

void ScriptTester::Draw() {
    build();
}

bool ScriptTester::build() {
    if (controlPointTransformList.size() < kControlPoints) {
        return false;
    }
    Vec2 p[kControlPoints];
    for (std::size_t i = 0; i < kControlPoints; ++i) {
        const Vec3 at =
            controlPointTransformList[i].require("control point " + std::to_string(i)).position();
        p[i] = {at.x, at.y};
    }

    // The middle point has the largest angle; on equal angles the lowest index wins.
    const std::array<float, 3> angles = Triangle::GetAngles(p[0], p[1], p[2]);
    std::size_t middle = 0;
    for (std::size_t i = 1; i < kControlPoints; ++i) {
        if (angles[i] > angles[middle]) {
            middle = i;
        }
    }
    const Vec2 start = p[(middle + 1) % kControlPoints];
    const Vec2 end = p[(middle + 2) % kControlPoints];
    const Circle circle(start, p[middle], end);
    if (!circle.isFinite()) {
        log::warning("ScriptTester on " + gameObject().describe() +
                     ": the control points lie on one line or coincide, so no arc passes "
                     "through them");
        return false;
    }
    const float from = circle.GetAngle(start);
    const float to = circle.GetAngle(end);

    if (PolylineRenderer* arc = arcRenderer.get()) {
        // The angle runs straight from `from` to `to`, whichever way that is.
        const float delta = (to - from) / static_cast<float>(static_cast<long long>(step) - 1);
        for (int i = 0; i < step; ++i) {
            const Vec2 q = circle.GetPoint(from + static_cast<float>(i) * delta);
            arc->setPoint(i, {q.x, q.y, 0.0f});
        }
    }
    if (PolylineRenderer* whole = circleRenderer.get()) {
        const int count = circlePointCount(step);
        const float delta = kTwoPi / static_cast<float>(static_cast<long long>(count) - 1);
        for (int i = 0; i < count; ++i) {
            const Vec2 q = circle.GetPoint(static_cast<float>(i) * delta);
            whole->setPoint(i, {q.x, q.y, 0.0f});
        }
    }
    return true;
}

void ScriptTester::hideDecorations() {
    strokeEnd.require("strokeEnd").HideBgBlack();
}

}  // namespace ft::tracing
