// The dots of the collider-based drawing stages: scene objects with a 2D
// collider of their own, removed while the held pointer is over them.
// DrawByCollider counts each removed dot on the shared counter (a point
// stage); CheckDrawByCollider2 counts it down on its picture and, when the
// fifth picture is complete, records the stage time, shows the stage's
// reward and then moves on to the colouring stage of the same screen shape.
// CompleteDrawing is the picture.
#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/video.h"
#include "records/save_data.h"

namespace ft::scratch {

class CompleteDrawing : public Component {
public:
    // Shown when the picture's last dot goes.
    Ref<GameObject> showFinish;
    // Dots of the picture not yet removed; counts down, also below 0.
    int countSprite = 0;

    // One dot of the picture removed.
    void CheckSprite();
};

// What both dot kinds share: whether the held pointer is over the dot's own
// collider this frame, and the touch path that nothing calls.
class DotBase : public Component {
public:
    void DrawWithTouch();
    void onFrame() override;
    virtual void DrawWithMouse() = 0;

protected:
    // The pointer's world point is over this object's own 2D collider.
    static bool overOwnCollider(const GameObject& dot, Vec2 screen);
    // Destroys the dot and logs "Remove :" with its name.
    void removeDot();
};

class DrawByCollider final : public DotBase {
public:
    void DrawWithMouse() override;
};

class CheckDrawByCollider2 final : public DotBase {
public:
    // The picture this dot belongs to.
    Ref<CompleteDrawing> completeDrawing;
    // The stage timer, whose record is written at the fifth picture.
    Ref<records::SaveData> saveData;
    // The reward the fifth picture switches on (the star video's screen,
    // whose children are the stars and the cheer) and the video it plays;
    // the colouring stage loads `rewardSeconds` later. With no StarPlayer
    // it loads at once.
    Ref<GameObject> StarPlayer;
    Ref<VideoPlayer> StarVideo;
    float rewardSeconds = 2.0f;

    void DrawWithMouse() override;
};

}  // namespace ft::scratch
