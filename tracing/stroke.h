// What every traced stroke (straight, arc, wave) does once its path is built:
// the follower stands on a path point, steps one point forward on each frame
// on which the first touch moves over the stage, collapses the traced part of
// the dotted line onto itself, and at the last point either hands over to the
// next stroke after a wink or, on the stage's last stroke, hides the stage
// decorations and lets the follower's end animation start the finale.
//
// `Base` is Component for the straight and arc strokes and the function
// sampler base for the wave stroke, which is a sampler as well.
#pragma once

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/kind.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/polyline.h"
#include "platform/ref.h"
#include "tracing/function_sampler.h"
#include "tracing/play_end_video.h"
#include "tracing/tracing_help.h"

namespace ft::tracing {

template <class Base>
class Stroke : public Base {
public:
    // The polyline renderer on the stroke's own object; its points are the path.
    Ref<PolylineRenderer> pathRenderer;
    // The stage's finale; the stroke never calls it.
    Ref<PlayEndVideo> playEndVideo;
    // The follower: an Animator with "isPlay" and "isEnd", and its moving sound.
    Ref<GameObject> MainObject;
    // Switched off at the hand-over; the stroke's own object or one holding it.
    Ref<GameObject> CurrentLine;
    // The next stroke's object; none on the stage's last stroke.
    Ref<GameObject> NextLine;
    // The path point the follower stands on.
    int currentPosition = 0;
    // World distance from the follower's start to the last point.
    float disMainPos = 0.0f;
    // Distance from the touch, in pixels as they stand, to the last point.
    float disTouchPos = 0.0f;
    // Played when a stroke that has a next stroke ends.
    Ref<AudioSource> WinkSound;
    // The stage's tracing level and guide; without one the stroke traces
    // free: every moving touch over the stage walks the follower.
    Ref<TracingHelp> help;

    void CurrentPos();
    void CheckEndLine();
    void ActiveNextline();

    void onCreate() override;
    void onFrame() override;

protected:
    // The last step of a stroke's start: the follower onto path point
    // `currentPosition`, all three coordinates, and disMainPos measured. Only
    // a stroke whose start got this far traces.
    void placeFollower();

    // This stroke's StrokeEnd (or twin) hides the stage decorations.
    virtual void hideDecorations() = 0;

    // The defaults are the rules of arcs and waves; straight strokes differ.
    // Where the follower stands when it steps onto a path point: at z = 0.
    virtual Vec3 followerSpot(Vec3 pathPoint) const { return {pathPoint.x, pathPoint.y, 0.0f}; }
    // At the end, with a next stroke: the wink starts whenever it is silent.
    virtual void startWink();

    GameObject& follower() const;
    PolylineRenderer& path() const;

private:
    bool placed_ = false;  // whether the follower stands on the path yet
    // Written by each ray cast of CurrentPos; nothing reads it.
    RaycastHit hit;
};

// Registers the fields and methods every stroke kind shares.
template <class T>
void describeStroke(KindBuilder<T>& k) {
    k.field("pathRenderer", &T::pathRenderer);
    k.field("playEndVideo", &T::playEndVideo);
    k.field("MainObject", &T::MainObject);
    k.field("CurrentLine", &T::CurrentLine);
    k.field("NextLine", &T::NextLine);
    k.field("currentPosition", &T::currentPosition);
    k.field("disMainPos", &T::disMainPos);
    k.field("disTouchPos", &T::disTouchPos);
    k.field("WinkSound", &T::WinkSound);
    k.field("help", &T::help);
    k.method("ActiveNextline", &T::ActiveNextline);
}

extern template class Stroke<Component>;
extern template class Stroke<AbstractFunctionSampler>;

}  // namespace ft::tracing
