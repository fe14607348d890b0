// A drawing stage completed by comparing a number set in the scene with the
// "Line" objects present when the stage started. Neither changes later, so
// the outcome is settled on the first frame.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sprite_renderer.h"
#include "platform/video.h"

namespace ft::scratch {

class CheckDrawByCollider : public Component {
public:
    // Loaded at the end.
    std::string nextScene;
    // The stage completes when this is at least the number of "Line" objects.
    int Error = 10;
    // Carries the sprite mask that the completion sequence disables.
    Ref<GameObject> ClockMain;
    Ref<GameObject> ClockBG;
    Ref<SpriteRenderer> ClockFade;
    // May be left unset: the next scene then loads at once.
    Ref<VideoPlayer> StarVideo;
    Ref<GameObject> StarPlayer;
    // True once the completion sequence has run.
    bool Finish = false;
    // The objects tagged "Line" at start; destroyed ones keep their entries.
    std::vector<Ref<GameObject>> Line;

    void Check();
    void ifIsAllPanited();
    void isVideoEnd(Ref<VideoPlayer> vp);

    void onStart() override;
    void onFrame() override;
};

}  // namespace ft::scratch
