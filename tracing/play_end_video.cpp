// The stage finale: the wink, the record, the win video and the next scene.
#include "tracing/play_end_video.h"

#include <string>

#include "platform/kind.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/sprite_renderer.h"
#include "records/settings_keys.h"

namespace ft::tracing {

// Runs the end of a stage as a chain in which each step arranges the next: PlayWink switches
// objects, plays the wink and schedules EndVideo, EndVideo starts the win video and subscribes
// LoadScene to its end, and LoadScene picks the scene. isPlayWink lasts between calls, so the
// switching happens once while the scheduling is repeated.
FT_COMPONENT(PlayEndVideo, "PlayEndVideo") {
    k.field("WinVideo", &PlayEndVideo::WinVideo);
    k.field("Line", &PlayEndVideo::Line);
    k.field("MainObject", &PlayEndVideo::MainObject);
    k.field("Background", &PlayEndVideo::Background);
    k.field("WinkSound", &PlayEndVideo::WinkSound);
    k.field("DeactiveObj", &PlayEndVideo::DeactiveObj);
    k.field("ActiveObj", &PlayEndVideo::ActiveObj);
    k.field("saveData", &PlayEndVideo::saveData);
    k.field("isPlayWink", &PlayEndVideo::isPlayWink);
    k.field("NextScene", &PlayEndVideo::NextScene);
    k.field("Stage3", &PlayEndVideo::Stage3);
    k.field("TaketurnScene", &PlayEndVideo::TaketurnScene);
    k.method("PlayWink", &PlayEndVideo::PlayWink);
    k.method("EndVideo", &PlayEndVideo::EndVideo);
    k.method("LoadScene", &PlayEndVideo::LoadScene);
}

void PlayEndVideo::PlayWink() {
    if (!isPlayWink) {
        isPlayWink = true;
        for (std::size_t i = 0; i < DeactiveObj.size(); ++i) {
            DeactiveObj[i].require("DeactiveObj[" + std::to_string(i) + "]").setActive(false);
        }
        for (std::size_t i = 0; i < ActiveObj.size(); ++i) {
            ActiveObj[i].require("ActiveObj[" + std::to_string(i) + "]").setActive(true);
        }
        Image& background = Background.require("Background");
        const Color c = background.color;
        // Only alpha changes; the background keeps its own red, green and blue.
        background.setColor({c.r, c.g, c.b, 1.0f});
        WinkSound.require("WinkSound").play();
        // The timer is optional, so get() is tested here, where the other references use require()
        // and throw.
        if (records::SaveData* timer = saveData.get()) {
            timer->Activate();
        }
    }
    AudioSource& wink = WinkSound.require("WinkSound");
    // The delay is read from the clip itself, so a different wink sound retimes the video.
    callLater("EndVideo", wink.clip.require("WinkSound's clip").length());
}

void PlayEndVideo::EndVideo() {
    MainObject.require("MainObject")
        .requireComponent<SpriteRenderer>("sprite renderer (the follower's)")
        .setEnabled(false);
    VideoPlayer& video = WinVideo.require("WinVideo");
    // A video already playing is left to run rather than restarted.
    if (!video.isPlaying()) {
        WinkSound.require("WinkSound").stop();
        video.play();
    }
    video.loopPointReached.addListener(*this, &PlayEndVideo::LoadScene);
}

void PlayEndVideo::LoadScene(Ref<VideoPlayer> /*video*/) {
    // Take-turn mode counts as on while "Sharing" was never stored.
    if (settings::getInt(records::kSharing, records::kSharingDefault) == 1 && Stage3) {
        scenes::load(TaketurnScene);
    } else {
        // Both conditions must hold to avoid this branch: a stored 1 with Stage3 false still ends
        // here.
        scenes::load(NextScene);
    }
}

}  // namespace ft::tracing
