// Starts the stage timer when its scene starts: placed in the first stage of
// a category, so the category's record measures the category's own play.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "records/save_data.h"

namespace ft::flow {

class StartStageTimer : public Component {
public:
    // The category's timer, set in the scene; started when the scene starts.
    Ref<records::SaveData> saveData;
    void onStart() override;
};

}  // namespace ft::flow
