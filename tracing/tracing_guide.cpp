// The trail, the start arrow and the stray feedback of a tracing stage.
#include "tracing/tracing_guide.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/kind.h"
#include "platform/time.h"

namespace ft::tracing {

// Draws the visual help around a traced stroke through four optional polylines. onStart() must run
// first, because it empties the lines and stores their original alphas, which later fades
// multiply. onFrame() then keeps the finger's trail up to date by itself, while follow() is handed
// the current path, position and touch and drives the start arrow and the stray feedback. Stray
// time builds up across calls to follow() and drops to zero as soon as the touch is back inside.
FT_COMPONENT(TracingGuide, "TracingGuide") {
    k.field("trail", &TracingGuide::trail);
    k.field("arrow", &TracingGuide::arrow);
    k.field("glow", &TracingGuide::glow);
    k.field("pointer", &TracingGuide::pointer);
    k.field("hint", &TracingGuide::hint);
    k.field("trailFade", &TracingGuide::trailFade);
    k.field("straySeconds", &TracingGuide::straySeconds);
    k.field("hintSeconds", &TracingGuide::hintSeconds);
}

namespace {

constexpr int kArrowReach = 8;         // path points the start arrow spans
constexpr float kArrowAside = 0.7f;    // world units beside the line
constexpr float kArrowFade = 0.5f;     // seconds
constexpr float kHeadLength = 0.35f;   // of an arrow's head, world units
constexpr float kHeadWidth = 0.25f;    // half of it
constexpr float kPointerGap = 0.6f;    // the pointer stops short of the follower
constexpr float kGlowPulse = 4.0f;     // radians a second
constexpr float kNearCamera = -0.01f;  // a hair nearer than the line it lies on

// Lays an arrow from `tail` to `tip` with its head: five points, the last
// four the head's two sides.
void layArrow(PolylineRenderer& line, Vec3 tail, Vec3 tip) {
    // The length and direction use x and y only, so the head lies flat at the tip's depth. The tip
    // is laid twice, as points 1 and 3, so that one unbroken line can draw both sides of the head.
    const Vec3 along = tip - tail;
    const float length = std::hypot(along.x, along.y);
    // Without a length there is no direction to divide out; the negated test also catches NaN.
    if (!(length > 0.0f)) {
        line.setEnabled(false);
        return;
    }
    const Vec3 dir{along.x / length, along.y / length, 0.0f};
    const Vec3 side{-dir.y, dir.x, 0.0f};
    // A short arrow gets a shorter head: at length 0.5 it is 0.25 instead of 0.35, so the head
    // never covers more than half the shaft.
    const float head = std::min(kHeadLength, length / 2.0f);
    line.setPointCount(5);
    line.setPoint(0, tail);
    line.setPoint(1, tip);
    line.setPoint(2, tip - dir * head + side * kHeadWidth);
    line.setPoint(3, tip);
    line.setPoint(4, tip - dir * head - side * kHeadWidth);
    line.setEnabled(true);
}

Vec3 flatAt(Vec3 p, float z) {
    return {p.x, p.y, z};
}

void reserve(const Ref<PolylineRenderer>& line, int points) {
    if (PolylineRenderer* l = line.get()) {
        // Room is set aside up front so that laying points later, up to this number, need not
        // reallocate.
        l->points.reserve(static_cast<std::size_t>(points));
        l->setPointCount(0);
        l->setEnabled(false);
    }
}

}  // namespace

void TracingGuide::onStart() {
    reserve(trail, kTrailPoints);
    reserve(arrow, 5);
    reserve(glow, kCorridorAhead + 1);
    reserve(pointer, 5);
    if (trail) {
        // Each frame overwrites color.a, so the original is kept here; scaling the current value
        // instead would compound the fade.
        trailBaseAlpha_ = trail->color.a;
    }
    if (glow) {
        glowBaseAlpha_ = glow->color.a;
    }
    if (arrow) {
        arrowBaseAlpha_ = arrow->color.a;
    }
}

void TracingGuide::onFrame() {
    updateTrail();
}

void TracingGuide::updateTrail() {
    PolylineRenderer* line = trail.get();
    if (!line) {
        return;
    }
    const Camera* eye = Camera::main();
    if (input::touchCount() > 0 && eye) {
        const Touch finger = input::touch(0);
        // An alpha below 1 means the old trail was already fading, so a touch seen then also
        // starts afresh, even without a Began phase.
        if (finger.phase == TouchPhase::Began || trailAlpha_ < 1.0f) {
            trailCount_ = 0;  // a new finger starts a new trail
            trailStart_ = 0;
        }
        trailAlpha_ = 1.0f;
        const Vec3 at = flatAt(eye->screenToWorld(finger.position), kNearCamera);
        // The newest entry sits just before the start once the ring is full: with trailStart_ = 3
        // it is slot 2. An empty ring gives no usable index, which is why the test below checks
        // trailCount_ first.
        const int newest = (trailStart_ + trailCount_ - 1) % kTrailPoints;
        if (trailCount_ == 0 || trailRing_[static_cast<std::size_t>(newest)] != at) {
            if (trailCount_ < kTrailPoints) {
                trailRing_[static_cast<std::size_t>((trailStart_ + trailCount_) % kTrailPoints)] =
                    at;
                ++trailCount_;
            } else {
                // The ring is full, so the new point replaces the oldest and the start moves on to
                // the next oldest.
                trailRing_[static_cast<std::size_t>(trailStart_)] = at;
                trailStart_ = (trailStart_ + 1) % kTrailPoints;
            }
        }
    } else if (trailAlpha_ > 0.0f) {
        // With trailFade = 0.5, a frame of 0.1 s takes 0.2 off the alpha. A fade of zero or less
        // clears the trail at once and avoids the division.
        trailAlpha_ = trailFade > 0.0f ? trailAlpha_ - time::deltaTime() / trailFade : 0.0f;
    }
    // A single point draws no line, but it is kept while the finger is down so that the next one
    // can join it.
    if (trailAlpha_ <= 0.0f || trailCount_ < 2) {
        if (trailAlpha_ <= 0.0f) {
            trailAlpha_ = 0.0f;
            trailCount_ = 0;
            line->setPointCount(0);
        }
        line->setEnabled(false);
        return;
    }
    line->setPointCount(trailCount_);
    for (int i = 0; i < trailCount_; ++i) {
        line->setPoint(i, trailRing_[static_cast<std::size_t>((trailStart_ + i) % kTrailPoints)]);
    }
    line->color.a = trailBaseAlpha_ * trailAlpha_;
    line->setEnabled(true);
}

void TracingGuide::follow(const PolylineRenderer& path, int at, TracingLevel level,
                          const Vec2* touch, bool inside) {
    // Comes before the early return so that the start arrow also works at the free level and while
    // the touch is inside.
    updateArrow(path, at);
    const bool atEnd = at >= path.pointCount() - 1;
    if (level == TracingLevel::Free || !touch || inside || atEnd) {
        strayed_ = 0.0f;
        hinted_ = false;
        hideStray();
        return;
    }
    strayed_ += time::deltaTime();
    if (straying()) {
        updateStray(path, at, *touch);
    }
    // hinted_ limits the hint to one showing per stray; returning inside, lifting the finger or
    // reaching the end arms it again.
    if (!hinted_ && strayed_ >= hintSeconds) {
        hinted_ = true;
        if (flow::Hint* hand = hint.get()) {
            hand->ShowOverTouch();
        }
    }
}

void TracingGuide::updateArrow(const PolylineRenderer& path, int at) {
    PolylineRenderer* line = arrow.get();
    if (!line) {
        return;
    }
    const int count = path.pointCount();
    // The path's address tells one stroke from another, so the arrow is laid once per change of
    // path and afterwards only faded.
    if (&path != stroke_) {
        // A stroke that has just become active: the arrow beside its first points.
        stroke_ = &path;
        arrowFrom_ = at;
        arrowAlpha_ = 1.0f;
        if (count < 2) {
            arrowAlpha_ = 0.0f;
            line->setEnabled(false);
            return;
        }
        const int to = std::min(count - 1, at + kArrowReach);
        // Holding the start to count - 2 leaves at least one segment: with 50 points and at = 49,
        // the arrow runs from point 48 to 49.
        const Vec3 from = path.point(std::min(at, count - 2));
        const Vec3 end = path.point(to);
        const float length = std::hypot(end.x - from.x, end.y - from.y);
        if (!(length > 0.0f)) {
            arrowAlpha_ = 0.0f;
            line->setEnabled(false);
            return;
        }
        // This is the direction turned a quarter counter-clockwise: a stroke heading right, (1,
        // 0), gets its arrow 0.7 above the line.
        const Vec3 aside =
            Vec3{-(end.y - from.y) / length, (end.x - from.x) / length, 0.0f} * kArrowAside;
        layArrow(*line, flatAt(from + aside, kNearCamera), flatAt(end + aside, kNearCamera));
    }
    if (arrowAlpha_ <= 0.0f) {
        return;
    }
    // The arrow stays at full strength until the follower has gone kArrowSteps points past where
    // it was laid, then fades over kArrowFade seconds.
    if (at - arrowFrom_ >= kArrowSteps) {
        arrowAlpha_ = std::max(0.0f, arrowAlpha_ - time::deltaTime() / kArrowFade);
    }
    line->color.a = arrowBaseAlpha_ * arrowAlpha_;
    line->setEnabled(arrowAlpha_ > 0.0f);
}

void TracingGuide::updateStray(const PolylineRenderer& path, int at, Vec2 finger) {
    const int count = path.pointCount();
    const int first = std::clamp(at, 0, count - 1);
    const Vec3 follower = path.point(first);
    if (PolylineRenderer* line = glow.get()) {
        const int last = std::min(count - 1, first + kCorridorAhead);
        // Both ends count, so at most kCorridorAhead + 1 points are laid, the number reserved in
        // onStart(). The glow thus covers the same stretch that distanceAhead() measures.
        line->setPointCount(last - first + 1);
        for (int i = first; i <= last; ++i) {
            line->setPoint(i - first, flatAt(path.point(i), kNearCamera));
        }
        // The pulse swings between 0.5 and 1, about once every 1.6 seconds, so the glow never goes
        // out or exceeds its original alpha.
        const float pulse = 0.75f + 0.25f * std::sin(time::sceneTime() * kGlowPulse);
        line->color.a = glowBaseAlpha_ * pulse;
        line->setEnabled(true);
    }
    if (PolylineRenderer* line = pointer.get()) {
        const Vec3 tail{finger.x, finger.y, kNearCamera};
        const Vec3 toward = flatAt(follower, kNearCamera) - tail;
        const float length = std::hypot(toward.x, toward.y);
        // At a distance of 3 the factor is 2.4 / 3 = 0.8, which ends the arrow 0.6 short of the
        // follower. At 1.2 or less the arrow would be no longer than the gap itself, so it is
        // hidden.
        if (length > 2.0f * kPointerGap) {
            layArrow(*line, tail, tail + toward * ((length - kPointerGap) / length));
        } else {
            line->setEnabled(false);
        }
    }
}

// Only switches the lines off; their old points may stay, since updateStray() lays them anew
// before showing them again.
void TracingGuide::hideStray() {
    if (PolylineRenderer* line = glow.get()) {
        line->setEnabled(false);
    }
    if (PolylineRenderer* line = pointer.get()) {
        line->setEnabled(false);
    }
}

}  // namespace ft::tracing
