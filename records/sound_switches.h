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
    std::string saveKey;
    void saveSetting();
};

class LoadSetting : public Component {
public:
    Ref<AudioSource> Music;
    Ref<AudioSource> SFX;
    void loadSetting();
};

class SoundSetting : public Component {
public:
    std::string SFXkey;
    std::string MusicKey;
    Ref<AudioSource> SFX;
    Ref<AudioSource> Music;

    void GetSetting();
    void onStart() override { GetSetting(); }
};

}  // namespace ft::records
