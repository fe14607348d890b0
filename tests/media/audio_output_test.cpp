// The SDL2_mixer sound output: sources reach real mixer channels on the
// dummy sound driver, and a missing device costs one warning and nothing else.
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
    EXPECT_EQ(warnings(), 0);

    GameObject& o = scene_.createObject("Speaker");
    auto& looping = o.addComponent<AudioSource>();
    looping.clip = assets::load<AudioClip>(files().wav(22050, 22050, 2));
    looping.loop = true;
    auto& once = scene_.createObject("Chime").addComponent<AudioSource>();
    once.clip = assets::load<AudioClip>(files().wav(4410, 44100, 1));

    looping.play();
    once.play();
    once.play();  // a restart keeps one channel
    EXPECT_EQ(Mix_Playing(-1), 2);
    looping.mute = true;
    engine_.runFrame();
    EXPECT_EQ(Mix_Playing(-1), 2);  // muted, still going

    o.setActive(false);
    once.stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MediaMixerOutput, MissingDeviceWarnsOnceThenStaysSilent) {
    AudioDriver driver("no-such-sound-driver");
    engine::useDeviceSound(engine_);
    EXPECT_EQ(warnings("no sound device"), 1);

    auto& s = scene_.createObject("Speaker").addComponent<AudioSource>();
    s.clip = assets::load<AudioClip>(files().wav(22050, 44100, 1));
    s.play();
    engine_.runFrames(10);
    EXPECT_TRUE(s.isPlaying());  // the clock does not need a device
    s.stop();
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace ft::media_test
