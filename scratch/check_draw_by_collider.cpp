// The line test of a drawing stage and its completion sequence.
#include "scratch/check_draw_by_collider.h"

#include "platform/kind.h"
#include "platform/scene.h"
#include "scratch/reward_objects.h"

namespace ft::scratch {

// Decides whether a drawing stage is complete and leads on to the next scene. The start hook
// gathers the tagged objects, and each frame Check compares their number with Error until Finish
// is set. With a video, completion shows the reward and leaves the load to the video's end
// callback; without one, Check loads the scene itself.
FT_COMPONENT(CheckDrawByCollider, "CheckDrawByCollider") {
    k.field("nextScene", &CheckDrawByCollider::nextScene);
    k.field("Error", &CheckDrawByCollider::Error);
    k.field("ClockMain", &CheckDrawByCollider::ClockMain);
    k.field("ClockBG", &CheckDrawByCollider::ClockBG);
    k.field("ClockFade", &CheckDrawByCollider::ClockFade);
    k.field("StarVideo", &CheckDrawByCollider::StarVideo);
    k.field("StarPlayer", &CheckDrawByCollider::StarPlayer);
    k.field("Finish", &CheckDrawByCollider::Finish);
    k.method("Check", &CheckDrawByCollider::Check);
    k.method("ifIsAllPanited", &CheckDrawByCollider::ifIsAllPanited);
    k.method("isVideoEnd", &CheckDrawByCollider::isVideoEnd);
}

void CheckDrawByCollider::onStart() {
    Line.clear();
    for (GameObject* line : scenes::findWithTag("Line")) {
        Line.emplace_back(*line);
    }
}

void CheckDrawByCollider::onFrame() {
    if (!Finish) {
        Check();
    }
}

void CheckDrawByCollider::Check() {
    // Both sides are widened to a signed type, so a negative Error stays below the size instead of
    // becoming a huge unsigned number. With Error 10, ten lines pass and eleven return here.
    if (static_cast<long long>(Error) < static_cast<long long>(Line.size())) {
        return;
    }
    if (StarVideo.get() == nullptr) {
        scenes::load(nextScene);
        return;
    }
    ifIsAllPanited();
    // Keeps onFrame from calling Check again and repeating the sequence while the video plays.
    Finish = true;
}

void CheckDrawByCollider::ifIsAllPanited() {
    ClockMain.require("ClockMain")
        .requireComponent<SpriteMask>("sprite mask (ClockMain's)")
        .setEnabled(false);
    showRewardObjects({ClockBG, ClockFade, StarPlayer});
    VideoPlayer& video = StarVideo.require("StarVideo");
    if (video.isPlaying()) {
        return;
    }
    video.play();
    video.loopPointReached.addListener(*this, &CheckDrawByCollider::isVideoEnd);
}

void CheckDrawByCollider::isVideoEnd(Ref<VideoPlayer> /*vp*/) {
    scenes::load(nextScene);
}

}  // namespace ft::scratch
