// The SDL2_mixer sound output: sources reach real mixer channels on the
// dummy sound driver, and a missing device costs one warning and nothing else.
// The device opens, and clips are converted, on the output's own thread:
// settleSound() waits for it where a test checks the mixer itself.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "media_fixture.h"
#include "platform/audio.h"

namespace ft::media_test {
namespace {

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            old_ = old;
        }
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_) {
            ::setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

private:
    std::optional<std::string> old_;
};

using MediaMixerOutput = MediaFixture;

TEST_F(MediaMixerOutput, SourcesPlayOnMixerChannelsAndStopWithTheirObjects) {
    AudioDriver driver("dummy");
    engine::useDeviceSound(engine_);
    engine::settleSound(engine_);
    EXPECT_EQ(warnings(), 0);

    GameObject& o = scene_.createObject("Speaker");
    auto& looping = o.addComponent<AudioSource>();
    looping.clip = assets::load<AudioClip>(files().wav(22050, 22050, 2));
    looping.loop = true;
    auto& once = scene_.createObject("Chime").addComponent<AudioSource>();
    once.clip = assets::load<AudioClip>(files().wav(4410, 44100, 1));

    looping.play();
    once.play();
    once.play();  // a restart keeps one voice
    engine::settleSound(engine_);
    EXPECT_EQ(Mix_Playing(-1), 2);
    looping.mute = true;
    engine_.runFrame();
    EXPECT_EQ(Mix_Playing(-1), 2);  // muted, still going
    once.play();                    // converted already: on a channel at once
    EXPECT_EQ(Mix_Playing(-1), 2);

    o.setActive(false);
    once.stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// Sounds asked for before the device is open or their clip converted start
// once both are, unless they were stopped or changed meanwhile.
TEST_F(MediaMixerOutput, SoundsAskedForEarlyStartWhenReadyAndStopsStillCount) {
    AudioDriver driver("dummy");
    engine::useDeviceSound(engine_);  // not waited for: the device may still be opening

    auto& music = scene_.createObject("Music").addComponent<AudioSource>();
    music.clip = assets::load<AudioClip>(files().wav(44100, 22050, 1));
    music.loop = true;
    auto& stopped = scene_.createObject("Stopped").addComponent<AudioSource>();
    stopped.clip = assets::load<AudioClip>(files().wav(44100, 11025, 2));
    stopped.loop = true;
    auto& silent = scene_.createObject("Silent").addComponent<AudioSource>();
    silent.clip = music.clip;  // the same clip: converted once
    silent.loop = true;

    music.play();
    stopped.play();
    silent.play();
    stopped.stop();
    silent.mute = true;
    engine_.runFrame();  // tells the output of the mute, waiting or not
    engine::settleSound(engine_);
    EXPECT_EQ(Mix_Playing(-1), 2);  // the music and its muted twin
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(stopped.isPlaying());
    EXPECT_EQ(warnings(), 0);

    scene_.find("Music")->setActive(false);
    scene_.find("Silent")->setActive(false);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MediaMixerOutput, MissingDeviceWarnsOnceThenStaysSilent) {
    AudioDriver driver("no-such-sound-driver");
    engine::useDeviceSound(engine_);
    auto& s = scene_.createObject("Speaker").addComponent<AudioSource>();
    s.clip = assets::load<AudioClip>(files().wav(22050, 44100, 1));
    s.play();  // asked for before the output knows there is no device
    engine::settleSound(engine_);
    EXPECT_EQ(warnings("no sound device"), 1);

    engine_.runFrames(10);
    EXPECT_TRUE(s.isPlaying());  // the clock does not need a device
    s.stop();
    s.play();  // nothing converted or played for a device that is not there
    engine::settleSound(engine_);
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace ft::media_test
