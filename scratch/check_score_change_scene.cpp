// The shape code of the drawing scene, and a fresh counter for it.
#include "scratch/check_score_change_scene.h"

#include "flow/scene_shape.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/service.h"

namespace ft::scratch {

FT_COMPONENT(CheckScoreChangeScene, "CheckScoreChangeScene") {}

namespace {

// What the drawing stages share across their scenes in one run.
struct DrawingRun {
    int count = 0;
    std::string codeName;
};

}  // namespace

int& CheckScoreChangeScene::count() {
    return service<DrawingRun>().count;
}

std::string& CheckScoreChangeScene::codeName() {
    return service<DrawingRun>().codeName;
}

void CheckScoreChangeScene::onStart() {
    sceneName.reset(scenes::active());
    count() = 0;
    const auto code = flow::sceneShapeCode(scenes::activeName());
    if (!code) {
        return;
    }
    codeName() = *code;
    log::info(codeName());
    scenes::prepare(kColouringBase + codeName());  // where the drawing stages lead
}

}  // namespace ft::scratch
