// Count, prepared, tutorial and reward videos.
#include "flow/video_screens.h"

#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace ft::flow {

// Exposes four components' fields and methods by name and drives their video players. One waits
// for its video's end event, one polls each frame until its player is prepared, one starts its
// video in onStart, and one acts when its method is called. Players are fetched through require
// right before use.
FT_COMPONENT(CountVideo, "CountVideo") {
    k.field("video", &CountVideo::video);
    k.field("NextScene", &CountVideo::NextScene);
    k.method("CheckOver", &CountVideo::CheckOver);
}

FT_COMPONENT(VideoManager, "VideoManager") {
    k.field("PlayWhenReady", &VideoManager::PlayWhenReady);
}

FT_COMPONENT(TutorialMenu, "TutorialMenu") {
    k.field("TutorialVideo", &TutorialMenu::TutorialVideo);
    k.method("PlayTutorialVideo", &TutorialMenu::PlayTutorialVideo);
}

FT_COMPONENT(RewardVideoManager, "RewardVideoManager") {
    k.field("RewardVideo", &RewardVideoManager::RewardVideo);
}

void CountVideo::onStart() {
    video.require("video").loopPointReached.addListener(*this, &CountVideo::CheckOver);
}

void CountVideo::CheckOver(Ref<VideoPlayer> /*player*/) {
    if (over_) {
        return;
    }
    over_ = true;
    scenes::load(NextScene);
}

void VideoManager::onStart() {
    // Filled here rather than from scene data, so video is not among the registered fields.
    video = gameObject().requireComponent<VideoPlayer>("video player");
    video.require("video").prepare();
}

void VideoManager::onFrame() {
    // PlayWhenReady is read each frame, so switching it on after preparation still starts the
    // video.
    if (!alreadyPlay_ && video.require("video").isPrepared() && PlayWhenReady) {
        video.require("video").play();
        alreadyPlay_ = true;
    }
}

void TutorialMenu::PlayTutorialVideo() {
    VideoPlayer& player = TutorialVideo.require("TutorialVideo");
    player.stop();
    player.play();
}

void RewardVideoManager::onStart() {
    RewardVideo.require("RewardVideo").play();
}

}  // namespace ft::flow
