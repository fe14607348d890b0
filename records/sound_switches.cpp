// Stored on/off switches and the audio that follows them. Effects are muted,
// not stopped, so effects started while off stay silent; music is stopped.
#include "records/sound_switches.h"

#include "platform/kind.h"
#include "platform/object.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "records/settings_keys.h"

namespace ft::records {

FT_COMPONENT(SaveSetting, "SaveSetting") {
    k.field("saveKey", &SaveSetting::saveKey);
    k.method("saveSetting", &SaveSetting::saveSetting);
}

FT_COMPONENT(LoadSetting, "LoadSetting") {
    k.field("Music", &LoadSetting::Music);
    k.field("SFX", &LoadSetting::SFX);
    k.method("loadSetting", &LoadSetting::loadSetting);
}

FT_COMPONENT(SoundSetting, "SoundSetting") {
    k.field("SFXkey", &SoundSetting::SFXkey);
    k.field("MusicKey", &SoundSetting::MusicKey);
    k.field("SFX", &SoundSetting::SFX);
    k.field("Music", &SoundSetting::Music);
    k.method("GetSetting", &SoundSetting::GetSetting);
}

// Exactly 1 counts as on, so a stored 0, 2 or -1 all read as off.
bool switchIsOn(const std::string& key) {
    return settings::getInt(key, kSwitchDefault) == 1;
}

void SaveSetting::saveSetting() {
    // The new value comes from the switch as read, not from the raw number: a key never stored
    // reads as on, so the first press writes 0, while a stray 5 reads as off and becomes 1.
    settings::setInt(saveKey, switchIsOn(saveKey) ? 0 : 1);
}

void LoadSetting::loadSetting() {
    // The key is taken from the button's own component on the same object, so both work on one
    // switch; without it nothing is shown or applied.
    const auto* saver = gameObject().getComponent<SaveSetting>();
    if (!saver) {
        return;
    }
    const bool on = switchIsOn(saver->saveKey);
    gameObject().requireComponent<Image>("interface image").setEnabled(on);
    if (AudioSource* music = Music.get()) {
        if (on) {
            music->play();
        } else {
            music->stop();
        }
    }
    if (AudioSource* sfx = SFX.get()) {
        sfx->mute = !on;
    }
}

namespace {

// A stored volume as a gain, kept within 0..1 whatever the store holds.
float storedVolume(std::string_view key) {
    const int volume = settings::getInt(key, kVolumeDefault);
    // Clamped before the division: 50 gives 0.5, -20 gives 0 and 250 gives 1.
    return static_cast<float>(volume < 0 ? 0 : (volume > 100 ? 100 : volume)) / 100.0f;
}

}  // namespace

// Volumes are applied here only; loadSetting leaves them alone.
void SoundSetting::GetSetting() {
    SFX.require("SFX").mute = !switchIsOn(SFXkey);
    SFX.require("SFX").volume = storedVolume(kEffectsVolume);
    // Set before play, so music starts at its stored level.
    Music.require("Music").volume = storedVolume(kMusicVolume);
    if (switchIsOn(MusicKey)) {
        Music.require("Music").play();
    } else {
        Music.require("Music").stop();
    }
}

}  // namespace ft::records
