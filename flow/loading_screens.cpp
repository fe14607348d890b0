// Held background loads behind a loading screen or a drawing stage.
#include "flow/loading_screens.h"

#include "platform/kind.h"

namespace ft::flow {

FT_COMPONENT(LoadingScript, "LoadingScript") {
    k.field("loadscene", &LoadingScript::loadscene);
    k.field("video", &LoadingScript::video);
    k.method("videoManager", &LoadingScript::videoManager);
}

FT_COMPONENT(LoadAsyncDrawingStage, "LoadAsyncDrawingStage") {
    k.field("loadscene", &LoadAsyncDrawingStage::loadscene);
    k.field("UnloadScene", &LoadAsyncDrawingStage::UnloadScene);
    k.method("UnloadSceneActive", &LoadAsyncDrawingStage::UnloadSceneActive);
    k.method("AllowSceneActivate", &LoadAsyncDrawingStage::AllowSceneActivate);
}

namespace {
constexpr float kLoaded = 0.9f;  // progress of a built scene that is held back
}

std::shared_ptr<SceneLoad> startHeldLoad(const std::string& sceneName) {
    std::shared_ptr<SceneLoad> load = scenes::loadInBackground(sceneName, LoadMode::Single);
    // The engine hands a built scene over only at the end of a frame, so
    // holding it now is always in time.
    load->setAllowActivation(false);
    return load;
}

void LoadingScript::onStart() {
    if (VideoPlayer* player = video.get()) {
        player->loopPointReached.addListener(*this,
                                             [this](const MethodArg&) { videoEnded_ = true; });
    }
    startRoutine(LoadScene());
}

Routine LoadingScript::LoadScene() {
    co_await nextFrame();  // the loading screen is drawn before loading begins
    pendingLoad_ = startHeldLoad(loadscene);
    while (!pendingLoad_->isDone()) {
        if (pendingLoad_->failed()) {
            // The engine reported why. Wanting the scene now lets the engine
            // take the child back to the menu: this screen has nothing else
            // to wait for and would otherwise stay for ever.
            pendingLoad_->setAllowActivation(true);
            co_return;
        }
        if (pendingLoad_->progress() < kLoaded) {
            co_await nextFrame();
            continue;
        }
        if (video.assigned()) {
            VideoPlayer& player = video.require("video");
            if (!hooked_) {
                hooked_ = true;
                player.loopPointReached.addListener(*this, &LoadingScript::videoManager);
            }
            if (videoEnded_ && !player.isPlaying()) {
                pendingLoad_->setAllowActivation(true);
            }
        } else {
            pendingLoad_->setAllowActivation(true);
        }
        co_await nextFrame();
        co_await nextFrame();
    }
}

void LoadingScript::videoManager(Ref<VideoPlayer> /*player*/) {
    if (pendingLoad_) {
        pendingLoad_->setAllowActivation(true);
    }
}

void LoadAsyncDrawingStage::onStart() {
    startRoutine(LoadScene());
}

Routine LoadAsyncDrawingStage::LoadScene() {
    co_await nextFrame();
    pendingLoad_ = startHeldLoad(loadscene);
    if (allowWhenStarted_) {
        pendingLoad_->setAllowActivation(true);
    }
    while (!pendingLoad_->isDone() && !pendingLoad_->failed()) {
        co_await nextFrame();
    }
}

void LoadAsyncDrawingStage::UnloadSceneActive() {
    for (const std::string& name : UnloadScene) {
        scenes::unload(name);
    }
    AllowSceneActivate();
}

void LoadAsyncDrawingStage::AllowSceneActivate() {
    if (pendingLoad_) {
        pendingLoad_->setAllowActivation(true);
    } else {
        allowWhenStarted_ = true;
    }
}

}  // namespace ft::flow
