// Sound: clips (WAV or Ogg) and the audio sources that play them.
//
// Whether a source is playing follows the game clock exactly as playback
// would: a clip of L seconds started at game time t stops playing at t + L
// (looping sources play until stopped). A muted source plays silently and
// still reports playing. Without a sound device (headless) nothing is heard,
// and everything else behaves the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ft {

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetKind = "AudioClip";
    // A scene starts without a clip that cannot be read (see AssetKind).
    static constexpr bool kOptionalAsset = true;
    // Decodes the whole file; throws AssetError for an unreadable one.
    static std::unique_ptr<AudioClip> loadFile(const std::filesystem::path& file);

    // Exact length: sample frames / sample rate.
    float length() const;
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::int64_t frames() const { return frames_; }
    // Interleaved 16-bit samples at sampleRate(), for the sound device.
    const std::vector<std::int16_t>& samples() const { return samples_; }

    AudioClip(int sampleRate, int channels, std::vector<std::int16_t> samples);

private:
    int sampleRate_;
    int channels_;
    std::int64_t frames_;
    std::vector<std::int16_t> samples_;
};

class AudioSource : public Component {
public:
    Ref<AudioClip> clip;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;

    // Starts the clip from its beginning (again, if it was playing).
    void play();
    void stop();
    bool isPlaying() const;
    // Seconds into the clip; 0 when not playing.
    float time() const;

    void onEnable() override;
    void onLeftOut(std::string_view field) override;
    void onDisable() override;

private:
    bool playing_ = false;
    double startedAt_ = 0.0;
    bool awoken_ = false;
    // Taken from the clip and the loop flag when play() starts.
    double length_ = 0.0;
    bool looping_ = false;
    // This source's voice on the engine's sound output; 0 before the first play().
    std::uint64_t voice_ = 0;
    bool clipLeftOut_ = false;  // its clip could not be read: plays nothing, quietly
};

}  // namespace ft
