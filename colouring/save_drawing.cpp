// One record per instance, when the drawing stages' counter reads 5.
#include "colouring/save_drawing.h"

#include "colouring/start_checks.h"
#include "platform/kind.h"
#include "scratch/check_score_change_scene.h"

namespace ft::colouring {

FT_COMPONENT(SaveDrawing, "SaveDrawing") {
    k.field("saveData", &SaveDrawing::saveData);
}

void SaveDrawing::onStart() {
    checkAtStart(*this, [this] { saveData.require("saveData"); });
}

void SaveDrawing::onFrame() {
    if (scratch::CheckScoreChangeScene::count() == 5 && setSave_) {
        saveData.require("saveData").Activate();
        setSave_ = false;
    }
}

}  // namespace ft::colouring
