// The end of a matching stage: when every place's picture is switched on, the
// stage time is recorded, the reward shows and the next scene loads.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sprite_renderer.h"
#include "records/save_data.h"

namespace ft::colouring {

class CheckMatching : public Component {
public:
    // The places' sprite renderers.
    std::vector<Ref<SpriteRenderer>> sprites;
    // The complete name of the scene loaded once the stage is done.
    std::string nextScene;
    // The stage's timer, activated to record the time when it is done.
    Ref<records::SaveData> saveData;
    // Switched on when the stage is done (the stars and the cheer);
    // nextScene then loads rewardSeconds later. Without one it loads at once.
    Ref<GameObject> reward;
    float rewardSeconds = 2.0f;

    void onStart() override;
    void onFrame() override;

    void CheckEnableSprite();
    void LoadNext();

private:
    // The stage has been recorded and its next scene asked for: a load that
    // fails must not rewrite the record with a longer time on every frame.
    bool finished_ = false;
};

}  // namespace ft::colouring
