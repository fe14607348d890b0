// Colouring completion: polled every frame until it has happened once.
#include "colouring/check_color.h"

#include "colouring/sprite_checks.h"
#include "colouring/start_checks.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace ft::colouring {

// Each frame until completion, onFrame asks CheckSprite whether the overlays are all opaque. On
// the first frame they are, the time is recorded, the swatches go and the video object is switched
// on before its player is told to play. With a BackButton the scene then waits for it; without one
// the video's end calls NextScene. isCheck is set last, so it stays false if an earlier step
// throws.
FT_COMPONENT(CheckColor, "CheckColor") {
    k.field("sprites", &CheckColor::sprites);
    k.field("nextScene", &CheckColor::nextScene);
    k.field("Color", &CheckColor::Color);
    k.field("BoardColor", &CheckColor::BoardColor);
    k.field("BackButton", &CheckColor::BackButton);
    k.field("VideoPlay", &CheckColor::VideoPlay);
    k.field("video", &CheckColor::video);
    k.field("saveData", &CheckColor::saveData);
    k.field("isTimeStamp", &CheckColor::isTimeStamp);
    k.method("CheckSprite", &CheckColor::CheckSprite);
    k.method("NextScene", &CheckColor::NextScene);
}

void CheckColor::onStart() {
    checkAtStart(*this, [this] {
        // BoardColor and BackButton are not tested here because a stage may go without either.
        needAll(sprites, "sprites");
        Color.require("Color");
        VideoPlay.require("VideoPlay");
        video.require("video");
        saveData.require("saveData");
    });
    // Reached only when the checks passed, because checkAtStart rethrows what they throw.
    if (isTimeStamp) {
        saveData.require("saveData").StartTimeStamp();
    }
}

void CheckColor::onFrame() {
    if (!isCheck_) {
        CheckSprite();
    }
}

void CheckColor::CheckSprite() {
    if (!allOpaque(sprites, "sprites")) {
        return;
    }
    saveData.require("saveData").Activate();
    // Done once the time is recorded: whatever fails after this is logged
    // once, and never records the stage again with a longer time.
    isCheck_ = true;
    Color.require("Color").setActive(false);
    if (GameObject* board = BoardColor.get()) {
        board->setActive(false);
    }
    VideoPlay.require("VideoPlay").setActive(true);
    GameObject* back = BackButton.get();
    if (back) {
        back->setActive(true);
    }
    VideoPlayer& player = video.require("video");
    if (!player.clip.get()) {
        // A reward video with nothing to play never ends: the stage goes on
        // as at its end, at once.
        log::error(describe() + ": the reward video " + player.describe() +
                   " has no clip; the stage goes on without it");
        if (!back) {
            NextScene(video);
        }
        return;
    }
    // A video that is already playing is left to run, and isPlay stays false.
    if (!player.isPlaying() && !isPlay_) {
        player.play();
        isPlay_ = true;
    }
    if (!back) {
        player.loopPointReached.addListener(*this, &CheckColor::NextScene);
    }
}

void CheckColor::NextScene(Ref<VideoPlayer> /*player*/) {
    scenes::load(nextScene);
}

}  // namespace ft::colouring
