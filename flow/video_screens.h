// Short videos between and around the stages: a count-in that leads on to
// the next scene, a video that plays once it is ready, the menu's tutorial
// that every press restarts, and a reward video that plays when its scene
// starts.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/video.h"

namespace ft::flow {

class CountVideo : public Component {
public:
    // The count-in video, set in the scene.
    Ref<VideoPlayer> video;
    // The complete name of the scene that follows the video, set in the scene.
    std::string NextScene;

    void onStart() override;
    // The end-of-video handler: loads NextScene, once (a looping video ends
    // every pass; only the first counts).
    void CheckOver(Ref<VideoPlayer> player);

private:
    bool over_ = false;  // whether the video has ended once and NextScene is loading
};

class VideoManager : public Component {
public:
    // The video player of its own object, found when it starts.
    Ref<VideoPlayer> video;
    // Set in the scene: play the video as soon as it is prepared.
    bool PlayWhenReady = false;

    void onStart() override;
    void onFrame() override;

    // Whether it has started the video; it plays it only once.
    bool alreadyPlay() const { return alreadyPlay_; }

private:
    bool alreadyPlay_ = false;
};

class TutorialMenu : public Component {
public:
    // The menu's tutorial video, set in the scene.
    Ref<VideoPlayer> TutorialVideo;
    // Stop, then play: the tutorial starts from its beginning on every press.
    void PlayTutorialVideo();
};

class RewardVideoManager : public Component {
public:
    // The reward video played when the scene starts, set in the scene.
    Ref<VideoPlayer> RewardVideo;
    void onStart() override;
};

}  // namespace ft::flow
