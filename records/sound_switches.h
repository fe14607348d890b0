// On/off switches kept as int keys (music, sound effects, take-turn mode):
// a button that flips one, the loader that shows it and applies it to the
// sources it knows, and the scene component that applies both sound
// switches when its scene starts. A press changes only the stored value.
#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ft::records {

// Whether the switch stored under `key` is on (absent reads as on).
bool switchIsOn(const std::string& key);

class SaveSetting : public Component {
public:
    std::string saveKey;  // the stored int key the button flips
    void saveSetting();
};

class LoadSetting : public Component {
public:
    // Played or stopped, and muted or not, by the switch of the object's
    // SaveSetting; either may be empty.
    Ref<AudioSource> Music;
    Ref<AudioSource> SFX;
    void loadSetting();
};

class SoundSetting : public Component {
public:
    std::string SFXkey;      // the stored key of the effects switch
    std::string MusicKey;    // the stored key of the music switch
    Ref<AudioSource> SFX;    // muted while the effects switch is off
    Ref<AudioSource> Music;  // playing while the music switch is on

    void GetSetting();
    void onStart() override { GetSetting(); }
};

}  // namespace ft::records
