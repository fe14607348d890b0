// The stage timer started by the first stage of a category.
#include "flow/start_stage_timer.h"

#include "platform/kind.h"

namespace ft::flow {

FT_COMPONENT(StartStageTimer, "StartStageTimer") {
    k.field("saveData", &StartStageTimer::saveData);
}

void StartStageTimer::onStart() {
    saveData.require("saveData").StartTimeStamp();
}

}  // namespace ft::flow
