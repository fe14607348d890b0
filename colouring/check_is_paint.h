// The picture screen's ending: once every picture shows its done button, a
// closing video plays, and at its end the main menu comes back.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/video.h"

namespace ft::colouring {

// The scene the closing video leads to.
inline constexpr const char* kMenuScene = "Mainmenu";

class CheckIsPaint : public Component {
public:
    // The done buttons, one per picture; all must be showing.
    std::vector<Ref<GameObject>> AFColor;
    // Shows the closing video.
    Ref<GameObject> videoDisplay;
    // The closing video; its end brings back kMenuScene.
    Ref<VideoPlayer> video;

    void onStart() override;
    void onFrame() override;

    void CheckAlreadyPaint();
    // The closing video's end; `player` is not read.
    void isVideoEnd(Ref<VideoPlayer> player);

    // The closing video has been started.
    bool isPlay() const { return isPlay_; }

private:
    bool isPlay_ = false;
};

}  // namespace ft::colouring
