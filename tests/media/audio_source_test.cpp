// Audio sources on the game clock: when a sound stops playing, muting,
// looping, stopping, restarting, switching the object off, play on awake,
// and what the sound output is told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/kind_registry.h"
#include "media_fixture.h"
#include "platform/audio.h"
#include "platform/kind.h"

namespace ft::media_test {
namespace {

using ::testing::ElementsAre;

class MediaAudioSource : public MediaFixture {
protected:
    MediaAudioSource() {
        // The engine owns the output, so the test shares the call list with it and reads what was
        // asked through calls_.
        engine::setAudioOutput(engine_, std::make_unique<RecordingOutput>(calls_));
        // Drops whatever was recorded while the output was being installed, since the tests
        // compare the whole list and expect it to begin with their own first call.
        calls_->lines.clear();
    }

    // A source on its own object with a clip of `frames` frames at `rate`.
    AudioSource& source(std::uint32_t frames, std::uint32_t rate, bool playOnAwake = false) {
        GameObject& o = dormant("Speaker");
        auto& s = o.addComponent<AudioSource>();
        s.clip = assets::load<AudioClip>(files().wav(frames, rate, 1));
        s.playOnAwake = playOnAwake;
        // Switching the object on wakes the source with its clip and playOnAwake already set; with
        // playOnAwake it is playing when this returns.
        o.setActive(true);
        return s;
    }

    // Runs frames until `s` stops playing; the frame on which it no longer is.
    long long firstSilentFrame(const AudioSource& s, long long limit = 600) {
        // The check comes before the frame is run, so a source that is already silent gives the
        // current frame. The limit is a frame number on the engine's clock, not a count of frames
        // to run, and -1 means the source was still playing when it was reached.
        while (engine_.frame() < limit) {
            if (!s.isPlaying()) {
                return engine_.frame();
            }
            engine_.runFrame();
        }
        return -1;
    }

    // Frame `n` has run: the game clock reads n / 60.
    void runUntilFrame(long long n) {
        // Does nothing if frame `n` has already run, so calls within a test must use rising
        // numbers.
        while (engine_.frame() < n) {
            engine_.runFrame();
        }
    }

    std::shared_ptr<OutputCalls> calls_ = std::make_shared<OutputCalls>();
};

// startFrame and firstSilent are frame numbers on the 60 fps clock. firstSilent is startFrame plus
// the clip's length in frames, rounded up: 22491 / 44100 s is 30.6 frames, so 31, and 1000 / 48000
// s is 1.25 frames, so 2. A length of exactly 30 frames isn't rounded: the source is silent on the
// 30th frame after the start.
struct ClockCase {
    std::uint32_t frames;
    std::uint32_t rate;
    long long startFrame;
    long long firstSilent;
};

TEST(MediaAudioSourceClock, PlaysUntilItsLengthHasPassedOnTheGameClock) {
    const ClockCase cases[] = {
        {22050, 44100, 0, 30},                         // 0.5 s from frame 0: frames 0..29 play
        {22050, 44100, 7, 37}, {22491, 44100, 0, 31},  // 0.51 s ends within frame 30's step
        {1000, 48000, 0, 2},                           // shorter than two frames
        {8000, 8000, 3, 63},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.rate) +
                     " Hz from frame " + std::to_string(c.startFrame));
        // A new engine for each case starts the clock again from the beginning, which the absolute
        // frame numbers in the table depend on.
        engine::Engine engine(mediaConfig());
        Scene& scene = scenes::create("Clock");
        auto& s = scene.createObject("Speaker").addComponent<AudioSource>();
        s.clip = assets::load<AudioClip>(files().wav(c.frames, c.rate, 1));
        // Frames are numbered from 0, so it takes startFrame + 1 of them to have startFrame as the
        // current one.
        engine.runFrames(c.startFrame + 1);
        s.play();
        long long silent = -1;
        while (engine.frame() < c.startFrame + 600) {
            if (!s.isPlaying()) {
                silent = engine.frame();
                break;
            }
            engine.runFrame();
        }
        EXPECT_EQ(silent, c.firstSilent);
    }
}

TEST_F(MediaAudioSource, TimeCountsFromPlayAndIsZeroOnceOver) {
    AudioSource& s = source(22050, 44100);
    runUntilFrame(10);
    s.play();
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    // 15 frames after play at frame 10, so 15 / 60 = 0.25 s. At frame 40 the full 0.5 s have
    // passed, and time() falls back to 0 instead of staying at the length.
    runUntilFrame(25);
    EXPECT_NEAR(s.time(), 0.25f, 1e-6f);
    runUntilFrame(40);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(MediaAudioSource, MutedSourcePlaysSilentlyForItsWholeLength) {
    AudioSource& s = source(22050, 44100);
    s.mute = true;
    engine_.runFrame();
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(firstSilentFrame(s), 30);
    // Muting before play travels with the play call instead of as a "mute" line of its own. There
    // is no "stop" line either: the output isn't told when a sound runs out by itself.
    EXPECT_THAT(calls_->lines, ElementsAre("play 22050 muted volume 1.000000"));
}

TEST_F(MediaAudioSource, MuteAndVolumeChangesReachTheOutputAfterTheFrame) {
    AudioSource& s = source(44100, 44100);
    s.volume = 0.5f;
    s.play();
    engine_.runFrame();
    s.mute = true;
    engine_.runFrame();
    s.mute = false;
    s.volume = 4.0f;  // heard at full volume, no louder
    engine_.runFrame();
    // Nothing changed before this frame, so it adds no line: the output hears of changes, not of
    // the state on each frame. The source's own volume of 4 was passed on as 1.
    engine_.runFrame();
    EXPECT_THAT(calls_->lines,
                ElementsAre("play 44100 volume 0.500000", "mute", "unmute", "volume 1.000000"));
}

TEST_F(MediaAudioSource, LoopingSourcePlaysUntilStopped) {
    AudioSource& s = source(22050, 44100);
    s.loop = true;
    engine_.runFrame();
    s.play();
    // 45 / 60 = 0.75 s, less one pass of 0.5 s, leaves 0.25 s. Passing the end sends the output
    // nothing new; the list below has a single play line.
    runUntilFrame(45);  // 0.75 s: a quarter second into the second pass
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25f, 1e-6f);
    runUntilFrame(600);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_THAT(calls_->lines, ElementsAre("play 22050 loop volume 1.000000", "stop"));
}

TEST_F(MediaAudioSource, StopEndsItAndPlayStartsAgainFromTheBeginning) {
    AudioSource& s = source(22050, 44100);
    engine_.runFrame();
    s.play();
    runUntilFrame(10);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    s.stop();  // stopping a stopped source changes nothing
    runUntilFrame(20);
    s.play();
    runUntilFrame(35);
    s.play();  // a restart, not a second voice
    // Counted from the restart at frame 35: 35 + 30 = 65. Had the second play gone on unbroken, it
    // would have ended at 50. The restart reaches the output as another play with no stop before
    // it, and the repeated stop above adds no line.
    EXPECT_EQ(firstSilentFrame(s), 65);
    EXPECT_THAT(calls_->lines,
                ElementsAre("play 22050 volume 1.000000", "stop", "play 22050 volume 1.000000",
                            "play 22050 volume 1.000000"));
}

TEST_F(MediaAudioSource, SwitchingTheObjectOffStopsItForGood) {
    AudioSource& s = source(44100, 44100, /*playOnAwake=*/true);
    engine_.runFrames(5);
    ASSERT_TRUE(s.isPlaying());
    s.gameObject().setActive(false);
    // No frame is run in between: switching off stops the source at once. Switching on again
    // neither resumes it nor sends a second play.
    EXPECT_FALSE(s.isPlaying());
    s.gameObject().setActive(true);  // play on awake happens once
    engine_.runFrames(5);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_THAT(calls_->lines, ElementsAre("play 44100 volume 1.000000", "stop"));
}

TEST_F(MediaAudioSource, DisablingOrDestroyingTheSourceStopsIt) {
    AudioSource& disabled = source(44100, 44100);
    disabled.play();
    disabled.setEnabled(false);
    EXPECT_FALSE(disabled.isPlaying());

    AudioSource& destroyed = source(44100, 44100);
    destroyed.play();
    destroyed.gameObject().destroy();
    // Disabling took effect at once, but the destroyed object is given a frame before the list is
    // read. Each of the two sources must have sent exactly one stop by then.
    engine_.runFrame();
    EXPECT_THAT(calls_->lines, ElementsAre("play 44100 volume 1.000000", "stop",
                                           "play 44100 volume 1.000000", "stop"));
}

TEST_F(MediaAudioSource, PlayOnAwakeStartsWhenFirstEnabled) {
    runUntilFrame(10);
    AudioSource& s = source(22050, 44100, /*playOnAwake=*/true);
    EXPECT_TRUE(s.isPlaying());
    // Playing began at frame 10, when source() switched the object on, so half a second later is
    // frame 10 + 30 = 40.
    EXPECT_EQ(firstSilentFrame(s), 40);

    // Without a clip it is a placeholder: nothing plays and nothing is wrong.
    GameObject& empty = dormant("Placeholder");
    // Play on awake passes over a missing clip quietly, whereas calling play() without one throws,
    // as the next test shows.
    empty.addComponent<AudioSource>().playOnAwake = true;
    empty.setActive(true);
    engine_.runFrame();
    EXPECT_EQ(errors(), 0);
}

TEST_F(MediaAudioSource, PlayWithoutAClipNamesTheSource) {
    auto& s = scene_.createObject("Silent").addComponent<AudioSource>();
    try {
        s.play();
        FAIL() << "no error";
    } catch (const MissingReferenceError& e) {
        // The message has to name both the object and the component kind, so that the faulty
        // source can be found in a scene.
        EXPECT_THAT(e.what(), ::testing::HasSubstr("object Silent"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("AudioSource"));
    }
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(MediaAudioSource, KindPublishesItsFieldsAndMethods) {
    const ComponentKind* kind = KindRegistry::instance().find("AudioSource");
    ASSERT_NE(kind, nullptr);
    for (const char* field : {"clip", "mute", "loop", "playOnAwake", "volume"}) {
        EXPECT_NE(kind->field(field), nullptr) << field;
    }
    EXPECT_EQ(kind->field("clip")->type, FieldType::AssetRef);
    AudioSource& s = source(22050, 44100);
    // The kind publishes its methods as "Play" and "Stop", capitalised unlike the C++ members, and
    // calling them by name acts at once, without a frame.
    s.callMethod("Play");
    EXPECT_TRUE(s.isPlaying());
    s.callMethod("Stop");
    EXPECT_FALSE(s.isPlaying());
}

}  // namespace
}  // namespace ft::media_test
