// The stage finale: objects off, the background made opaque, the wink and the
// stage record; one wink length later the win video; at its end the next
// scene, or the take-turn scene after a stage marked as the third.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"
#include "platform/video.h"
#include "records/save_data.h"

namespace ft::tracing {

class PlayEndVideo : public Component {
public:
    // Played one wink length after the wink; its end loads the next scene.
    Ref<VideoPlayer> WinVideo;
    // Not read by the finale.
    Ref<GameObject> Line;
    // The last stroke's follower, hidden when the win video starts.
    Ref<GameObject> MainObject;
    // Made fully opaque at the wink.
    Ref<Image> Background;
    // The wink, played at the start of the finale; its clip's length times the win video.
    Ref<AudioSource> WinkSound;
    // Switched off at the wink; may be empty.
    std::vector<Ref<GameObject>> DeactiveObj;
    // Switched on at the wink (the reward's stars and cheer); may be empty.
    std::vector<Ref<GameObject>> ActiveObj;
    // The stage timer; without one no record is written.
    Ref<records::SaveData> saveData;
    // Whether the first part of the finale has run.
    bool isPlayWink = false;
    // The scene loaded when the win video ends.
    std::string NextScene;
    // The stage after which take-turn mode leaves for the take-turn scene.
    bool Stage3 = false;
    // Loaded instead of NextScene after Stage3 while take-turn mode is on.
    std::string TaketurnScene;

    // Runs the first part once; every call schedules "EndVideo" one wink later.
    void PlayWink();
    void EndVideo();
    // The handler of the win video's end; `video` is not read.
    void LoadScene(Ref<VideoPlayer> video);
};

}  // namespace ft::tracing
