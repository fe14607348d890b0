// A hand that shows what to do in a stage: it traces the first part of the
// path, rubs (and then presses the button that says it is done), goes round
// the dots still to wipe, picks a colour and carries it to the picture, or
// drags a piece to its place. It shows when the stage starts, goes away at the first touch
// and comes back after `idleSeconds` without one. It is only a picture: it
// has no collider and no interface element, so it never takes a press.
//
// The component sits on the hand's own object, next to the sprite renderer
// it shows and hides; its position is the fingertip (the sprite's pivot).
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/polyline.h"
#include "platform/ref.h"
#include "platform/sprite_renderer.h"

namespace ft::flow {

class Hint : public Component {
public:
    // What the hand does: "trace", "rub", "dots", "pick" or "drag".
    std::string gesture = "trace";
    // trace: the stage's strokes in order; the hand follows the first one
    // whose object is active, from its first point (where its follower
    // stands once part of it is traced) for `reach` world units.
    std::vector<Ref<PolylineRenderer>> strokes;
    // rub: the middle of the rubbing; dots: the dots in the order the child
    // wipes them; pick: a swatch; drag: the pieces.
    std::vector<Ref<GameObject>> from;
    // pick: where each swatch's colour goes; drag: each piece's place, in
    // the order of `from`. A place whose sprite renderer is on and opaque is
    // done (its piece shows there, or it is fully coloured), and the hand
    // shows the next pair. A place without a sprite renderer (a marker of
    // the spot to rub, inside its region) is done when its parent's is.
    // rub: optionally, the button to press once rubbed (an interface element
    // or an object in the world): the hand ends its rubbing on it.
    // dots: optionally, the picture each dot belongs to, in the order of
    // `from`: the hand goes round one picture at a time.
    std::vector<Ref<GameObject>> to;
    // trace: world units of path shown; rub and pick: half the width of the
    // rubbing movement; dots: world units of path at most.
    float reach = 3.0f;
    // Seconds of one pass of the movement.
    float seconds = 2.0f;
    // Passes each time it shows.
    int passes = 2;
    // Seconds without a touch before it shows again.
    float idleSeconds = 5.0f;
    // Once any of these is active (a stage's reward), the hand never shows again.
    std::vector<Ref<GameObject>> until;

    // Whether the hand is on screen now.
    bool showing() const { return showing_; }
    // Shows the hand from the start of its movement (nothing when there is
    // nothing to show, or its stage is over).
    void Show();
    // Shows it as Show does, for its passes even while a finger is down: the
    // tracing stages call it when a finger has strayed from the line a while.
    void ShowOverTouch();
    void Hide();

    void onStart() override;
    void onFrame() override;

    // The movement as world waypoints; empty when there is nothing to show.
    std::vector<Vec3> route() const;
    // The same into `out`, over what it held: a kept list keeps its room,
    // so a hand that shows again allocates nothing.
    void routeInto(std::vector<Vec3>& out) const;
    // Where the fingertip is `t` of the way through one pass (0..1): still on
    // the first waypoint for the first fifth, then along the route at an even
    // speed, resting on the last one for the final tenth.
    static Vec3 along(const std::vector<Vec3>& route, float t);

private:
    SpriteRenderer& hand() const;
    bool over() const;
    // Each fills `out` (rubRoute adds to it).
    void traceRoute(std::vector<Vec3>& out) const;
    void rubRoute(Vec3 middle, std::vector<Vec3>& out) const;
    void dotsRoute(std::vector<Vec3>& out) const;

    bool showing_ = false;
    bool overTouch_ = false;  // shown by ShowOverTouch: a touch does not hide it
    float shown_ = 0.0f;      // seconds since it last showed
    float idle_ = 0.0f;       // seconds since the last touch, or since it went away
    float baseAlpha_ = 1.0f;
    std::vector<Vec3> route_;
    // dots: where each dot stood at the start, so that the way round keeps
    // to the picture's outline past dots already wiped.
    std::vector<Vec3> dotsAt_;
};

}  // namespace ft::flow
