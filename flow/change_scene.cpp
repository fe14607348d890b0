// The launcher: category table, screen-shape suffix, background load.
#include "flow/change_scene.h"

#include <array>
#include <utility>

#include "flow/scene_shape.h"
#include "platform/camera.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/service.h"

namespace ft::flow {

FT_COMPONENT(ChangeScene, "ChangeScene") {
    k.field("nameGame", &ChangeScene::nameGame);
    k.method("ChangeFirstScene", &ChangeScene::ChangeFirstScene);
    k.method("changeScene", &ChangeScene::changeScene);
    k.method("goBack", &ChangeScene::goBack);
}

std::string_view firstSceneBase(std::string_view nameGame) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kFirst{{
        {"Straight", "CountStraight"},
        {"Diagonals", "CountDiagonals"},
        {"Curves", "CountCurves"},
        {"Drawing", "MainStageCircle"},
        {"Matching", "Main"},
    }};
    for (const auto& [category, base] : kFirst) {
        if (category == nameGame) {
            return base;
        }
    }
    return {};
}

std::string sceneForScreen(std::string_view base) {
    const Camera* camera = Camera::main();
    const std::string_view code = camera ? screenShapeFor(camera->aspect()).code : "";
    return shapedSceneName(base, code.empty() ? std::string_view("4_3") : code);
}

namespace {

// The category start in flight, kept by the running engine; weak, so a
// finished load is let go.
struct PendingStart {
    std::weak_ptr<SceneLoad> load;
};

// The last scene opened by changeScene and the scene it was opened from,
// kept by the running engine.
struct Opened {
    std::string from;
    std::string to;
};

}  // namespace

std::shared_ptr<SceneLoad> ChangeScene::pendingStart() {
    std::shared_ptr<SceneLoad> load = service<PendingStart>().load.lock();
    if (load && !load->isDone() && !load->failed()) {
        return load;
    }
    return nullptr;
}

void ChangeScene::onStart() {
    // The first scene's name is made here at run time, so no scene file
    // names it: have it built ahead while the menu is shown.
    const Camera* camera = Camera::main();
    if (camera && !firstSceneBase(nameGame).empty()) {
        scenes::prepare(
            shapedSceneName(firstSceneBase(nameGame), screenShapeFor(camera->aspect()).code));
    }
}

void ChangeScene::ChangeFirstScene() {
    if (const auto load = pendingStart()) {
        log::info("ChangeScene: \"" + load->sceneName() + "\" is still loading; press ignored");
        return;
    }
    startRoutine(LoadFirstSceneAsyncchronous());
}

Routine ChangeScene::LoadFirstSceneAsyncchronous() {
    const ScreenShape shape = screenShapeFor(Camera::requireMain().aspect());
    const std::string name = shapedSceneName(firstSceneBase(nameGame), shape.code);
    if (shape.logNumber != 0) {
        log::info(std::to_string(shape.logNumber));
    }
    const std::shared_ptr<SceneLoad> load = scenes::loadInBackground(name, LoadMode::Single);
    service<PendingStart>().load = load;
    // A refused load (no such scene) ends the routine; the menu stays.
    while (!load->isDone() && !load->failed()) {
        co_await nextFrame();
    }
}

void ChangeScene::changeScene(std::string sceneName) {
    service<Opened>() = {scenes::activeName(), sceneName};
    scenes::load(sceneName);
}

void ChangeScene::goBack(std::string sceneName) {
    Opened& opened = service<Opened>();
    // Only the opening of the scene on show counts: one noted before some
    // other way in (a stage's end, the picker) is stale.
    const std::string target =
        opened.to == scenes::activeName() && !opened.from.empty() ? opened.from : sceneName;
    opened = {};
    scenes::load(target);
}

}  // namespace ft::flow
