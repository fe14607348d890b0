// The end of a colouring stage: once every overlay of the picture is opaque,
// the time is recorded, the swatches go, the reward video plays, and then
// either a back button shows or the next scene loads at the video's end.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sprite_renderer.h"
#include "platform/video.h"
#include "records/save_data.h"

namespace ft::colouring {

class CheckColor : public Component {
public:
    // The overlays that must all be opaque.
    std::vector<Ref<SpriteRenderer>> sprites;
    // Loaded at the reward video's end, when there is no back button.
    std::string nextScene;
    // The swatch group, hidden on completion.
    Ref<GameObject> Color;
    // Optional: a further object hidden on completion.
    Ref<GameObject> BoardColor;
    // Optional: shown on completion; the scene is then left through it.
    Ref<GameObject> BackButton;
    // Shows the reward video; switched on at completion.
    Ref<GameObject> VideoPlay;
    // The reward video; its end loads nextScene when there is no back button.
    Ref<VideoPlayer> video;
    // The stage's timer, activated to record the time on completion.
    Ref<records::SaveData> saveData;
    // Starts the stage timer when this component starts.
    bool isTimeStamp = false;

    void onStart() override;
    void onFrame() override;

    void CheckSprite();
    // The reward video's end; `player` is not read.
    void NextScene(Ref<VideoPlayer> player);

    // This component started the reward video.
    bool isPlay() const { return isPlay_; }
    // Completion has been handled; nothing is tested any more.
    bool isCheck() const { return isCheck_; }

private:
    bool isPlay_ = false;
    bool isCheck_ = false;
};

}  // namespace ft::colouring
