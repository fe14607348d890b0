// Loading screens: the next scene is read and built in the background while
// the current one stays on screen, and the switch is held back until a
// moment of the screen's choosing. LoadingScript switches at the end of its
// video (or as soon as the scene is ready, without one); LoadAsyncDrawingStage
// preloads a scene and switches only when its scene calls UnloadSceneActive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/video.h"

namespace ft::flow {

// A background load in single mode whose activation is held back: it stops
// at progress 0.9 once built, until activation is allowed.
std::shared_ptr<SceneLoad> startHeldLoad(const std::string& sceneName);

class LoadingScript : public Component {
public:
    // The complete name of the scene to load, set in the scene.
    std::string loadscene;
    // The loading screen's video, set in the scene. May be empty: then the
    // switch comes as soon as the scene is ready.
    Ref<VideoPlayer> video;

    void onStart() override;
    Routine LoadScene();
    // The video's end-of-video handler: lets the held load complete.
    void videoManager(Ref<VideoPlayer> player);

    // The held background load, started by LoadScene; empty until then.
    const std::shared_ptr<SceneLoad>& pendingLoad() const { return pendingLoad_; }

private:
    std::shared_ptr<SceneLoad> pendingLoad_;
    // Whether videoManager is already listening for the video's end.
    bool hooked_ = false;
    // Whether the video has reached its end at least once: a video that
    // ended before the scene was ready, and does not play again, would
    // otherwise never release the switch.
    bool videoEnded_ = false;
};

class LoadAsyncDrawingStage : public Component {
public:
    // The complete name of the scene to preload, set in the scene.
    std::string loadscene;
    // Scene names, set in the scene, unloaded in this order just before the
    // switch.
    std::vector<std::string> UnloadScene;

    void onStart() override;
    Routine LoadScene();
    void UnloadSceneActive();
    void AllowSceneActivate();

    // The held background load, started by LoadScene; empty until then.
    const std::shared_ptr<SceneLoad>& pendingLoad() const { return pendingLoad_; }

private:
    std::shared_ptr<SceneLoad> pendingLoad_;
    // Asked to switch before the load had started: it is let through as
    // soon as it starts.
    bool allowWhenStarted_ = false;
};

}  // namespace ft::flow
