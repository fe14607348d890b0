// The closing video of the picture screen, started once all pictures are done.
#include "colouring/check_is_paint.h"

#include <string>

#include "colouring/start_checks.h"
#include "platform/kind.h"
#include "platform/scene.h"
#include "tracing/need.h"

namespace ft::colouring {

using tracing::need;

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
        need(videoDisplay, "videoDisplay");
        need(video, "video");
    });
}

void CheckIsPaint::onFrame() {
    CheckAlreadyPaint();
}

void CheckIsPaint::CheckAlreadyPaint() {
    for (std::size_t i = 0; i < AFColor.size(); ++i) {
        if (!need(AFColor[i], "AFColor[" + std::to_string(i) + "]").activeInHierarchy()) {
            return;
        }
    }
    need(videoDisplay, "videoDisplay").setActive(true);
    VideoPlayer& player = need(video, "video");
    if (player.isPlaying() || isPlay) {
        return;
    }
    player.play();
    isPlay = true;
    player.loopPointReached.addListener(*this, &CheckIsPaint::isVideoEnd);
}

void CheckIsPaint::isVideoEnd(Ref<VideoPlayer> /*player*/) {
    scenes::load(kMenuScene);
}

}  // namespace ft::colouring
