// Sound clips: exact lengths and samples of WAVs, Ogg Vorbis lengths within
// a sample, other PCM encodings, and the files that are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "media_fixture.h"
#include "platform/asset.h"
#include "platform/audio.h"

namespace ft::media_test {
namespace {

// Loads small generated sound files and compares the resulting clips with numbers known from how
// the files were made. The files() helpers return paths relative to files().dir(); loadFile is
// given the full path, while assets::load takes the relative one and shares the loaded clip. A
// frame is one sample for each channel, so length depends on frames and rate alone, and the sample
// array holds frames times channels, interleaved.
struct WavCase {
    std::uint32_t frames;
    std::uint32_t rate;
    std::uint16_t channels;
    float length;
};

TEST(MediaAudioClip, WavLengthIsFramesOverRateExactly) {
    // 66150 frames at 44100 Hz last 1.5 s in mono and in stereo alike. The last two rows are the
    // limits: a single frame, and a file with no frames, which is a valid clip of length 0 and not
    // an error.
    const WavCase cases[] = {
        {66150, 44100, 1, 1.5f}, {66150, 44100, 2, 1.5f},        {8000, 8000, 1, 1.0f},
        {11025, 22050, 6, 0.5f}, {1, 48000, 1, 1.0f / 48000.0f}, {0, 22050, 1, 0.0f},
    };
    for (const WavCase& c : cases) {
        const auto clip =
            AudioClip::loadFile(files().dir() / files().wav(c.frames, c.rate, c.channels));
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.rate) + " Hz, " +
                     std::to_string(c.channels) + " channels");
        EXPECT_EQ(clip->frames(), c.frames);
        EXPECT_EQ(clip->sampleRate(), static_cast<int>(c.rate));
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->length(), c.length);
        // The six-channel row has 11025 frames and so 66150 samples.
        EXPECT_EQ(clip->samples().size(), std::size_t{c.frames} * c.channels);
    }
}

TEST(MediaAudioClip, WavSamplesComeThroughUntouchedAndInterleaved) {
    const auto clip = AudioClip::loadFile(files().dir() / files().wav(5000, 16000, 2));
    ASSERT_EQ(clip->samples().size(), 10000u);
    for (std::uint32_t i = 0; i < 5000; ++i) {
        // Channel c of frame i sits at i * 2 + c. ASSERT stops at the first difference instead of
        // reporting thousands.
        ASSERT_EQ(clip->samples()[i * 2], MediaFiles::sampleValue(i, 0)) << "frame " << i;
        ASSERT_EQ(clip->samples()[i * 2 + 1], MediaFiles::sampleValue(i, 1)) << "frame " << i;
    }
}

// Other PCM sample formats arrive as 16-bit at their own rate and length,
// matching the same sound written as 16-bit to within the coarser format's step.
TEST(MediaAudioClip, OtherPcmEncodingsBecomeSixteenBit) {
    // 0.25 s at 12000 Hz gives 3000 frames; only the codec differs between the files.
    auto sine = [](const std::string& codec) {
        return AudioClip::loadFile(
            files().dir() /
            files().made("sound/sine_" + codec + ".wav",
                         "-f lavfi -i sine=frequency=300:sample_rate=12000:duration=0.25 -ac 2 "
                         "-c:a " +
                             codec));
    };
    const auto reference = sine("pcm_s16le");
    ASSERT_EQ(reference->frames(), 3000);
    // The second number is the largest difference allowed, in 16-bit steps. One 8-bit step spans
    // 256 of them; the other formats are finer than 16 bits, so 1 leaves room for rounding.
    const std::pair<const char*, int> cases[] = {
        {"pcm_u8", 256}, {"pcm_s24le", 1}, {"pcm_s32le", 1}, {"pcm_f32le", 1}};
    for (const auto& [codec, step] : cases) {
        const auto clip = sine(codec);
        SCOPED_TRACE(codec);
        EXPECT_EQ(clip->sampleRate(), 12000);
        EXPECT_EQ(clip->channels(), 2);
        // Asserted, as the loop below uses the same index in both clips.
        ASSERT_EQ(clip->frames(), 3000);
        int worst = 0;
        for (std::size_t i = 0; i < clip->samples().size(); ++i) {
            worst = std::max(worst, std::abs(clip->samples()[i] - reference->samples()[i]));
        }
        EXPECT_LE(worst, step);
    }
}

struct OggCase {
    int rate;
    int channels;
    // Kept as text because it goes unchanged into the file name and the encoder arguments.
    const char* duration;
    // Rate times duration, for example 22050 * 0.3 = 6615.
    std::int64_t frames;
};

// Vorbis has priming and padding samples that the file's granule positions
// cut off; the clip keeps exactly the samples that went in, give or take one.
TEST(MediaAudioClip, OggVorbisLengthWithinOneSample) {
    const OggCase cases[] = {
        {44100, 1, "0.75", 33075},
        {22050, 2, "0.3", 6615},
        {48000, 1, "2.0", 96000},
        {8000, 1, "0.05", 400},
    };
    for (const OggCase& c : cases) {
        const std::string rel =
            files().made("sound/v" + std::to_string(c.rate) + "_" + std::to_string(c.channels) +
                             "_" + c.duration + ".ogg",
                         "-f lavfi -i sine=frequency=440:sample_rate=" + std::to_string(c.rate) +
                             ":duration=" + c.duration + " -ac " + std::to_string(c.channels) +
                             " -c:a libvorbis");
        const auto clip = AudioClip::loadFile(files().dir() / rel);
        SCOPED_TRACE(rel);
        EXPECT_EQ(clip->sampleRate(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_NEAR(static_cast<double>(clip->frames()), static_cast<double>(c.frames), 1.0);
        // The same one-sample allowance in seconds: 1/8000 s for the 8000 Hz row.
        EXPECT_NEAR(clip->length(), static_cast<double>(c.frames) / c.rate, 1.0 / c.rate);
    }
}

TEST(MediaAudioClip, UnusableFilesThrowAssetErrorNamingTheFile) {
    const std::string wav = files().wav(100, 8000, 1);
    std::string header;
    {
        std::ifstream in(files().dir() / wav, std::ios::binary);
        // The string must have its 12 bytes before read writes into data().
        header.assign(12, '\0');
        in.read(header.data(), 12);  // "RIFF", size, "WAVE" and nothing else
    }
    const std::string cases[] = {
        files().raw("sound/empty.wav", ""),
        files().raw("sound/text.ogg", "this is a note, not a sound"),
        files().raw("sound/header_only.wav", header),
        files().testsrc(10, 3),  // pictures, no sound
        "sound/does_not_exist.wav",
    };
    for (const std::string& rel : cases) {
        SCOPED_TRACE(rel);
        // The message is checked as well as the type, which EXPECT_THROW cannot do; an exception
        // of another type escapes the loop and fails the test.
        try {
            AudioClip::loadFile(files().dir() / rel);
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            // Only the file name is looked for, so the message may give the path in any form.
            EXPECT_NE(std::string(e.what()).find(fs::path(rel).filename().string()),
                      std::string::npos)
                << e.what();
        }
    }
}

using MediaAudioClipCache = MediaFixture;

TEST_F(MediaAudioClipCache, LoadsOnceAndRefusesJunk) {
    const std::string rel = files().wav(4410, 44100, 1);
    Ref<AudioClip> a = assets::load<AudioClip>(rel);
    Ref<AudioClip> b = assets::load<AudioClip>(rel);
    // The same pointer means the second load returned the clip of the first.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_FLOAT_EQ(a->length(), 0.1f);
    EXPECT_THROW(assets::load<AudioClip>(files().raw("sound/junk.wav", "junk")), AssetError);
}

TEST(MediaAudioClip, ConstructorRefusesSamplesThatMakeNoClip) {
    EXPECT_THROW(AudioClip(0, 1, {}), std::invalid_argument);
    EXPECT_THROW(AudioClip(44100, 0, {}), std::invalid_argument);
    // Three samples cannot be split into whole two-channel frames.
    EXPECT_THROW(AudioClip(44100, 2, {1, 2, 3}), std::invalid_argument);
    // 30 samples in 2 channels are 15 frames, which at 10 Hz last 1.5 s.
    const AudioClip made(10, 2, std::vector<std::int16_t>(30, 0));
    EXPECT_EQ(made.frames(), 15);
    EXPECT_EQ(made.length(), 1.5f);
}

}  // namespace
}  // namespace ft::media_test
