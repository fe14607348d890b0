// The arc stroke: a circular arc through three control points, built when the
// stroke starts, which the follower then walks as on every stroke. The class
// is ScriptTester, the name the scenes know it by.
#pragma once

#include <vector>

#include "tracing/stroke.h"
#include "tracing/stroke_end.h"

namespace ft::tracing {

class ScriptTester final : public Stroke<Component> {
public:
    // Only the first three count, and only their x and y.
    std::vector<Ref<GameObject>> controlPointTransformList;
    // Hides the stage decorations on the stage's last stroke.
    Ref<StrokeEnd> strokeEnd;
    // Points on the arc; at least 2.
    int step = 0;
    // Receives the arc; the arc is traced when this is the own pathRenderer.
    Ref<PolylineRenderer> arcRenderer;
    // Receives the whole circle as 2 * step points.
    Ref<PolylineRenderer> circleRenderer;

    // Builds the arc and the circle from the control points; with fewer than
    // three, or three that give no circle, it leaves the renderers as they are.
    void Draw();

    void onStart() override;

protected:
    void hideDecorations() override;

private:
    // Draw(), saying whether the arc and the circle were built.
    bool build();
};

}  // namespace ft::tracing
