// What a tracing stage shows of the finger and the way to go: the child's own
// trail where the finger went, a small arrow at the start of each stroke that
// points the way, and, at the higher levels, when the finger strays from the
// line, a gentle glow on the line ahead of the follower and an arrow from the
// finger to the follower (the hint hand too, once the straying lasts).
//
// Each picture is a polyline renderer on an object of its own, set in the
// scene and drawn between the dashes and the follower; any may be left out.
// All their points are kept in room made at the start, so a frame of tracing
// allocates nothing.
#pragma once

#include <array>

#include "flow/hint.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/polyline.h"
#include "platform/ref.h"
#include "tracing/corridor.h"

namespace ft::tracing {

class TracingGuide : public Component {
public:
    // Where the finger went: its recent positions while it is down, fading
    // out over `trailFade` seconds once it lifts.
    Ref<PolylineRenderer> trail;
    // The way to go at the start of a stroke.
    Ref<PolylineRenderer> arrow;
    // The line just ahead of the follower, while the finger strays.
    Ref<PolylineRenderer> glow;
    // From the straying finger to the follower.
    Ref<PolylineRenderer> pointer;
    // Shown from the follower after `hintSeconds` of straying.
    Ref<flow::Hint> hint;
    float trailFade = 1.5f;
    // Seconds of straying before the glow and the pointer show, and before
    // the hint hand does.
    float straySeconds = 0.3f;
    float hintSeconds = 3.0f;

    // How many positions the trail keeps: a second and a half at 60 frames.
    static constexpr int kTrailPoints = 90;
    // Path points the follower walks before the start arrow fades.
    static constexpr int kArrowSteps = 5;

    // From the active stroke on each of its frames (see TracingHelp).
    void follow(const PolylineRenderer& path, int at, TracingLevel level, const Vec2* touch,
                bool inside);

    // Whether the stray glow and pointer show now.
    bool straying() const { return strayed_ >= straySeconds; }

    void onStart() override;
    void onFrame() override;

private:
    void updateTrail();
    void updateArrow(const PolylineRenderer& path, int at);
    void updateStray(const PolylineRenderer& path, int at, Vec2 finger);
    void hideStray();

    // The trail's positions, oldest first from `trailStart_`, in a ring.
    std::array<Vec3, kTrailPoints> trailRing_{};
    int trailStart_ = 0;
    int trailCount_ = 0;
    float trailAlpha_ = 0.0f;  // 1 while the finger is down
    float trailBaseAlpha_ = 1.0f;
    float glowBaseAlpha_ = 1.0f;
    float arrowBaseAlpha_ = 1.0f;

    const PolylineRenderer* stroke_ = nullptr;  // the stroke the arrow was laid for
    int arrowFrom_ = 0;                         // where its follower stood then
    float arrowAlpha_ = 0.0f;
    float strayed_ = 0.0f;  // seconds the finger has been outside the corridor
    bool hinted_ = false;   // the hand was shown for this straying
};

}  // namespace ft::tracing
