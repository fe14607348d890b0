// The shape code of the drawing scene, and a fresh counter for it.
#include "scratch/check_score_change_scene.h"

#include "flow/scene_shape.h"
#include "platform/kind.h"
#include "platform/log.h"

namespace ft::scratch {

FT_COMPONENT(CheckScoreChangeScene, "CheckScoreChangeScene") {}

void CheckScoreChangeScene::onStart() {
    sceneName.reset(scenes::active());
    count = 0;
    const auto code = flow::sceneShapeCode(scenes::activeName());
    if (!code) {
        return;
    }
    codeName = *code;
    log::info(codeName);
    scenes::prepare(kColouringBase + codeName);  // where the drawing stages lead
}

}  // namespace ft::scratch
