// The follower walking a built path: stepping, sound, the end of the line.
#include "tracing/stroke.h"

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/input.h"

namespace ft::tracing {

namespace {
// Walks the follower along a path that the derived stroke has already built. The derived start
// must finish with placeFollower(), since onFrame() does nothing before that. From then on each
// frame first lets CurrentPos() take at most one step, then lets CheckEndLine() compare the
// follower with the last point, so an arrival is noticed in the same frame. The two share the
// path's points, which CurrentPos() rewrites behind the follower.
Animator& animatorOf(GameObject& follower) {
    return follower.requireComponent<Animator>("animator (the follower's controller)");
}
AudioSource& soundOf(GameObject& follower) {
    return follower.requireComponent<AudioSource>("sound source (the follower's moving sound)");
}
}  // namespace

template <class Base>
void Stroke<Base>::onCreate() {
    // The base goes first so that a sampler's own creation check still runs for the wave stroke.
    Base::onCreate();
    pathRenderer = this->gameObject().template getComponent<PolylineRenderer>();
}

template <class Base>
void Stroke<Base>::onFrame() {
    // A stroke whose start failed has logged why; it stays where it is.
    if (!placed_) {
        return;
    }
    CurrentPos();
    CheckEndLine();
}

template <class Base>
GameObject& Stroke<Base>::follower() const {
    return MainObject.require("MainObject");
}

template <class Base>
PolylineRenderer& Stroke<Base>::path() const {
    return pathRenderer.require("pathRenderer");
}

template <class Base>
void Stroke<Base>::placeFollower() {
    GameObject& walker = follower();
    // The follower's animator and moving sound are needed on every frame.
    animatorOf(walker);
    soundOf(walker);
    PolylineRenderer& line = path();
    walker.setPosition(line.point(currentPosition));
    disMainPos = distance(walker.position(), line.point(line.pointCount() - 1));
    // Set last: if a reference above is missing, the error leaves this false and onFrame() keeps
    // skipping the stroke.
    placed_ = true;
}

template <class Base>
void Stroke<Base>::CurrentPos() {
    GameObject& walker = follower();
    TracingHelp* coach = help.get();
    if (input::touchCount() == 0) {
        animatorOf(walker).setBool("isPlay", false);
        soundOf(walker).stop();
        if (coach) {
            coach->strokeFrame(path(), currentPosition, nullptr, true);
        }
        return;
    }
    const Touch touch = input::touch(0);
    PolylineRenderer& line = path();
    const int count = line.pointCount();
    // Pixels against world units, as they stand.
    disTouchPos = distance(Vec3{touch.position.x, touch.position.y, 0.0f}, line.point(count - 1));
    const Camera& eye = Camera::requireMain();
    const bool onStage = physics::raycast(eye.screenPointToRay(touch.position), hit);
    // Above the free level the touch counts only near the path just ahead.
    bool inside = true;
    if (coach) {
        const Vec3 world = eye.screenToWorld(touch.position);
        const Vec2 finger{world.x, world.y};
        const TracingLevel level = coach->level();
        // Free skips the distance test; otherwise the distance is taken from the point the
        // follower stands on before this frame's step.
        inside = level == TracingLevel::Free ||
                 distanceAhead(line, currentPosition, finger) <= corridorHalfWidth(level);
        coach->strokeFrame(line, currentPosition, &finger, inside);
    }
    // A frame that fails here leaves animation and sound as they were, so a resting finger does
    // not stop them; lifting it does.
    if (!onStage || !(disMainPos < disTouchPos) || touch.phase != TouchPhase::Moved || !inside) {
        return;
    }
    currentPosition = currentPosition < count - 1 ? currentPosition + 1 : count - 1;
    walker.setPosition(followerSpot(line.point(currentPosition)));
    const Vec3 at = walker.position();
    // Only points before currentPosition are moved. At position 3, points 0 to 2 gather on the
    // follower, while the last point stays intact for CheckEndLine().
    for (int i = 0; i < currentPosition; ++i) {
        line.setPoint(i, at);
    }
    animatorOf(walker).setBool("isPlay", true);
    AudioSource& steps = soundOf(walker);
    if (!steps.isPlaying()) {
        steps.play();
    }
}

template <class Base>
void Stroke<Base>::CheckEndLine() {
    GameObject& walker = follower();
    PolylineRenderer& line = path();
    const Vec3 at = walker.position();
    const Vec3 last = line.point(line.pointCount() - 1);
    // z is left out because followerSpot() may put the follower at z = 0 while the path point
    // keeps its own depth.
    if (!(at.x == last.x && at.y == last.y)) {
        return;
    }
    if (NextLine) {
        animatorOf(walker).setBool("isEnd", true);
        startWink();
        AudioSource& wink = WinkSound.require("WinkSound");
        // The method is looked up by this name, which must match the one registered in
        // describeStroke().
        this->callLater("ActiveNextline", wink.clip.require("WinkSound's clip").length());
    } else {
        hideDecorations();
        animatorOf(walker).setBool("isEnd", true);
    }
}

template <class Base>
void Stroke<Base>::startWink() {
    AudioSource& wink = WinkSound.require("WinkSound");
    // CheckEndLine() gets here again on later frames at the end point; without this test each
    // would restart the sound.
    if (!wink.isPlaying()) {
        wink.play();
    }
}

template <class Base>
void Stroke<Base>::ActiveNextline() {
    CurrentLine.require("CurrentLine").setActive(false);
    NextLine.require("NextLine").setActive(true);
}

// The header declares these two instantiations extern, so another Base needs a line both there and
// here.
template class Stroke<Component>;
template class Stroke<AbstractFunctionSampler>;

}  // namespace ft::tracing
