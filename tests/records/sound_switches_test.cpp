// Stored on/off switches and the audio and pictures that follow them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/engine.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "records/sound_switches.h"

namespace ft::records {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV of silence.
void writeWav(const fs::path& file, std::uint32_t frames, std::uint32_t rate) {
    std::ofstream out(file, std::ios::binary);
    // Both helpers copy the number's bytes as they lie in memory, which gives the little-endian
    // fields of a WAV file on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = frames * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples. For 8000 frames that is 36 + 16000 = 16036.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM, and the next 1 is the channel count. With 2 bytes per frame, the byte
    // rate is twice the sample rate and the block size is 2.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::vector<char> silence(bytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

fs::path contentDir() {
    // The folder and its one-second tone are made once per process, on first use. The process id
    // in the name keeps test programs running side by side apart.
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("ft-records-switch-" + std::to_string(::getpid()));
        fs::create_directories(d / "sound");
        writeWav(d / "sound" / "tone.wav", 8000, 8000);
        return d;
    }();
    return dir;
}

class RecordsSwitchTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the engine, with its content folder set, exists
    // before the scene is created and the clips are loaded.
    RecordsSwitchTest() : engine_(config()), scene_(scenes::create("Switches")) {
        music_ = &scene_.createObject("music").addComponent<AudioSource>();
        sfx_ = &scene_.createObject("sfx").addComponent<AudioSource>();
        music_->loop = true;
        music_->clip = assets::load<AudioClip>("sound/tone.wav");
        sfx_->clip = assets::load<AudioClip>("sound/tone.wav");
        GameObject& button = scene_.createObject("button");
        image_ = &button.addComponent<Image>();
        saver_ = &button.addComponent<SaveSetting>();
        saver_->saveKey = "Music";
        // The loader shares an object with the picture and the saver. It is given only the two
        // audio sources, and finds the picture and the key to read on its own object.
        loader_ = &button.addComponent<LoadSetting>();
        loader_->Music = music_;
        loader_->SFX = sfx_;
    }

    static engine::EngineConfig config() {
        engine::EngineConfig cfg;
        cfg.contentDir = contentDir();
        return cfg;
    }

    engine::Engine engine_;
    Scene& scene_;
    AudioSource* music_;
    AudioSource* sfx_;
    Image* image_;
    SaveSetting* saver_;
    LoadSetting* loader_;
};

// A press stores 0 when the switch reads as on and 1 otherwise, so a stray 2 or -7 becomes a
// proper 1.
TEST_F(RecordsSwitchTest, PressesFlipOnlyTheStoredValue) {
    struct Step {
        bool store;
        int stored;
        int afterPress;
    };
    const Step steps[] = {
        {false, 0, 0},  // absent reads as on: the first press turns it off
        {true, 0, 1},  {true, 1, 0}, {true, 2, 1},  // any value but 1 reads as off
        {true, -7, 1},
    };
    for (const auto& s : steps) {
        settings::deleteAll();
        if (s.store) {
            settings::setInt("Music", s.stored);
        }
        image_->setEnabled(true);
        saver_->saveSetting();
        // The fallback 99 is no valid result, so a press that stored nothing would fail here.
        EXPECT_EQ(settings::getInt("Music", 99), s.afterPress) << s.stored;
        EXPECT_TRUE(image_->enabled()) << "a press alone changes no picture";
    }
}

// For this loader one key drives everything: on shows the picture, plays the music and unmutes the
// effects, and off reverses all three.
TEST_F(RecordsSwitchTest, LoaderAppliesTheSwitch) {
    engine_.runFrame();
    loader_->loadSetting();  // empty store: on
    EXPECT_TRUE(image_->enabled());
    EXPECT_TRUE(music_->isPlaying());
    EXPECT_FALSE(sfx_->mute);

    settings::setInt("Music", 2);
    loader_->loadSetting();
    EXPECT_FALSE(image_->enabled());
    EXPECT_FALSE(music_->isPlaying());
    EXPECT_TRUE(sfx_->mute);
}

TEST_F(RecordsSwitchTest, LoaderWithoutASaverDoesNothing) {
    GameObject& other = scene_.createObject("other");
    auto& otherImage = other.addComponent<Image>();
    auto& lonely = other.addComponent<LoadSetting>();
    lonely.Music = music_;
    settings::setInt("Music", 0);
    otherImage.setEnabled(true);
    lonely.loadSetting();
    // Had the loader found a key, the stored 0 would have hidden this picture. Without a saver
    // beside it there is no key to read.
    EXPECT_TRUE(otherImage.enabled());
    EXPECT_FALSE(music_->isPlaying());
}

// Here each source follows its own key, unlike the button's loader: the stored 0 mutes the
// effects, while the absent music key reads as on and starts the music.
TEST_F(RecordsSwitchTest, SceneStartAppliesBothSwitches) {
    settings::setInt("SFX", 0);
    auto& sound = scene_.createObject("sound").addComponent<SoundSetting>();
    sound.SFXkey = "SFX";
    sound.MusicKey = "Music";
    sound.SFX = sfx_;
    sound.Music = music_;
    // The keys and sources are set before this first frame, because that is when the switches are
    // applied.
    engine_.runFrame();
    EXPECT_TRUE(sfx_->mute);
    EXPECT_TRUE(music_->isPlaying());

    // A muted effect still plays, silently.
    sfx_->play();
    EXPECT_TRUE(sfx_->isPlaying());
}

}  // namespace
}  // namespace ft::records
