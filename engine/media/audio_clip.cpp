// Sound clips: WAV and Ogg files decoded whole into 16-bit samples.
#include <stdexcept>
#include <string>

#include "engine/media/ffmpeg_media.h"
#include "platform/audio.h"

namespace ft {

// Holds a decoded sound as interleaved 16-bit samples and derives its frame count and length from
// them. loadFile() passes the decoder's result through this constructor, so loaded clips meet the
// same checks as hand-made ones: a positive rate, at least one channel and only whole frames.
AudioClip::AudioClip(int sampleRate, int channels, std::vector<std::int16_t> samples)
    : sampleRate_(sampleRate), channels_(channels), frames_(0), samples_(std::move(samples)) {
    if (sampleRate <= 0) {
        throw std::invalid_argument("a sound clip needs a positive sample rate, got " +
                                    std::to_string(sampleRate));
    }
    if (channels <= 0) {
        throw std::invalid_argument("a sound clip needs at least one channel, got " +
                                    std::to_string(channels));
    }
    // Reads samples_, since the parameter has been moved from; the channel check above keeps the
    // divisor from being zero.
    if (samples_.size() % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument(std::to_string(samples_.size()) +
                                    " samples do not make whole " + "frames of " +
                                    std::to_string(channels) + " channels");
    }
    // 88200 stereo samples make 44100 frames, which at 44100 Hz last 1.0 second.
    frames_ = static_cast<std::int64_t>(samples_.size() / static_cast<std::size_t>(channels));
}

float AudioClip::length() const {
    // In double first: the exact quotient, rounded once.
    return static_cast<float>(static_cast<double>(frames_) / static_cast<double>(sampleRate_));
}

std::unique_ptr<AudioClip> AudioClip::loadFile(const std::filesystem::path& file) {
    engine::ffmpeg::DecodedSound sound = engine::ffmpeg::decodeSound(file);
    return std::make_unique<AudioClip>(sound.sampleRate, sound.channels, std::move(sound.samples));
}

}  // namespace ft
