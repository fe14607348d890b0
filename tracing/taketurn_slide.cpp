// The take-turn slide: its path, the drag along it and its end.
#include "tracing/taketurn_slide.h"

#include "flow/reward.h"
#include "platform/kind.h"
#include "platform/scene.h"
#include "tracing/linear_path.h"

namespace ft::tracing {

// Lets an object be dragged along a straight path, then logs the turn and loads the next scene.
// onStart lays the path and sets built_, without which onDrag does nothing; each drag advances by
// up to one point and finishes with CheckEndLine, which sets ended_ so that the ending is not
// repeated. LoadNext follows directly or after the reward.
FT_COMPONENT(TaketurnSlide, "TaketurnSlide") {
    k.field("pathRenderer", &TaketurnSlide::pathRenderer);
    k.field("Posiotions", &TaketurnSlide::Posiotions);
    k.field("numPoints", &TaketurnSlide::numPoints);
    k.field("MainObject", &TaketurnSlide::MainObject);
    k.field("currentPosition", &TaketurnSlide::currentPosition);
    k.field("nextScene", &TaketurnSlide::nextScene);
    k.field("saveTaketurn", &TaketurnSlide::saveTaketurn);
    k.field("reward", &TaketurnSlide::reward);
    k.field("rewardSeconds", &TaketurnSlide::rewardSeconds);
    k.method("CheckEndLine", &TaketurnSlide::CheckEndLine);
    k.method("LoadNext", &TaketurnSlide::LoadNext);
}

void TaketurnSlide::onCreate() {
    pathRenderer = gameObject().getComponent<PolylineRenderer>();
}

PolylineRenderer& TaketurnSlide::path() const {
    return pathRenderer.require("pathRenderer");
}

void TaketurnSlide::onStart() {
    if (Posiotions.size() < 2) {
        throw MissingReferenceError("Posiotions holds " + std::to_string(Posiotions.size()) +
                                    " waypoints; the slide needs two");
    }
    // The points must exist before CrateLine fills them and before the path is read to place
    // MainObject.
    path().setPointCount(pointCountOf(numPoints));
    CrateLine(0, Posiotions[0].require("Posiotions[0]"), Posiotions[1].require("Posiotions[1]"));
    MainObject.require("MainObject").setPosition(path().point(currentPosition));
    built_ = true;
}

void TaketurnSlide::CrateLine(int n, GameObject& p0, GameObject& p1) {
    layLinearSegment(path(), n, p0.position(), p1.position(), numPoints,
                     MainObject.require("MainObject"));
}

Vec3 TaketurnSlide::CalculateLinearPoint(float t, Vec3 p0, Vec3 p1) {
    return linearPoint(t, p0, p1);
}

void TaketurnSlide::onDrag() {
    // A slide whose start failed has logged why; it does not move.
    if (!built_) {
        return;
    }
    PolylineRenderer& line = path();
    const int count = line.pointCount();
    // One drag call is one step however far the finger went, held at the last index: with 50
    // points, 48, 49, 49.
    currentPosition = currentPosition < count - 1 ? currentPosition + 1 : count - 1;
    gameObject().setPosition(line.point(currentPosition));
    const Vec3 gather = MainObject.require("MainObject").position();
    // Traced points gather at MainObject, not at the dragged object. The last point is not moved,
    // since i stays below count - 1, so CheckEndLine can compare with it.
    for (int i = 0; i < currentPosition; ++i) {
        line.setPoint(i, gather);
    }
    CheckEndLine();
}

void TaketurnSlide::CheckEndLine() {
    PolylineRenderer& line = path();
    const Vec3 at = gameObject().position();
    const Vec3 last = line.point(line.pointCount() - 1);
    if (ended_ || !(at.x == last.x && at.y == last.y)) {
        return;
    }
    saveTaketurn.require("saveTaketurn").UpdateData();
    // Set after UpdateData, so a throw there leaves the end open for the next drag to try again.
    ended_ = true;
    if (!flow::showRewardThenCall(*this, reward, rewardSeconds, "LoadNext")) {
        LoadNext();
    }
}

void TaketurnSlide::LoadNext() {
    scenes::load(nextScene);
}

}  // namespace ft::tracing
