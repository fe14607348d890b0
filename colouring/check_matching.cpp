// Matching completion: all places on, one record, one load.
#include "colouring/check_matching.h"

#include "colouring/sprite_checks.h"
#include "colouring/start_checks.h"
#include "flow/reward.h"
#include "platform/kind.h"
#include "platform/scene.h"

namespace ft::colouring {

// CheckEnableSprite runs every frame and, the first time all places are on, writes the record and
// then turns to the reward. If showRewardThenCall returns false the next scene loads at once;
// otherwise LoadNext is left to be called by name.
FT_COMPONENT(CheckMatching, "CheckMatching") {
    k.field("sprites", &CheckMatching::sprites);
    k.field("nextScene", &CheckMatching::nextScene);
    k.field("saveData", &CheckMatching::saveData);
    k.field("reward", &CheckMatching::reward);
    k.field("rewardSeconds", &CheckMatching::rewardSeconds);
    k.method("CheckEnableSprite", &CheckMatching::CheckEnableSprite);
    k.method("LoadNext", &CheckMatching::LoadNext);
}

void CheckMatching::onStart() {
    checkAtStart(*this, [this] {
        needAll(sprites, "sprites");
        saveData.require("saveData");
    });
}

void CheckMatching::onFrame() {
    CheckEnableSprite();
}

void CheckMatching::CheckEnableSprite() {
    if (finished_ || !allEnabled(sprites, "sprites")) {
        return;
    }
    saveData.require("saveData").Activate();
    // Set after Activate, so a throw there leaves the stage open, and before the reward, so
    // nothing below can lead to a second record.
    finished_ = true;
    // LoadNext is passed as text, so renaming the method means changing this string too.
    if (!flow::showRewardThenCall(*this, reward, rewardSeconds, "LoadNext")) {
        LoadNext();
    }
}

void CheckMatching::LoadNext() {
    scenes::load(nextScene);
}

}  // namespace ft::colouring
