// The closing video of the picture screen, started once all pictures are done.
#include "colouring/check_is_paint.h"

#include <string>

#include "colouring/start_checks.h"
#include "platform/kind.h"
#include "platform/scene.h"

namespace ft::colouring {

// Polls the done buttons each frame and, when none is off, shows and starts the closing video,
// whose end loads the menu. Polling goes on afterwards, so isPlay_ is what makes the start happen
// once.
FT_COMPONENT(CheckIsPaint, "CheckIsPaint") {
    k.field("AFColor", &CheckIsPaint::AFColor);
    k.field("videoDisplay", &CheckIsPaint::videoDisplay);
    k.field("video", &CheckIsPaint::video);
    k.method("CheckAlreadyPaint", &CheckIsPaint::CheckAlreadyPaint);
    k.method("isVideoEnd", &CheckIsPaint::isVideoEnd);
}

void CheckIsPaint::onStart() {
    checkAtStart(*this, [this] {
        needAll(AFColor, "AFColor");
        videoDisplay.require("videoDisplay");
        video.require("video");
    });
}

void CheckIsPaint::onFrame() {
    CheckAlreadyPaint();
}

void CheckIsPaint::CheckAlreadyPaint() {
    for (std::size_t i = 0; i < AFColor.size(); ++i) {
        // A button counts only if its parents are active too; the first one not showing ends this
        // frame's check.
        if (!AFColor[i].require("AFColor[" + std::to_string(i) + "]").activeInHierarchy()) {
            return;
        }
    }
    videoDisplay.require("videoDisplay").setActive(true);
    VideoPlayer& player = video.require("video");
    // Without isPlay_, a frame after the video stopped would play it again and add a second
    // listener.
    if (player.isPlaying() || isPlay_) {
        return;
    }
    player.play();
    isPlay_ = true;
    player.loopPointReached.addListener(*this, &CheckIsPaint::isVideoEnd);
}

void CheckIsPaint::isVideoEnd(Ref<VideoPlayer> /*player*/) {
    scenes::load(kMenuScene);
}

}  // namespace ft::colouring
