// Audio sources: whether a sound is playing follows the game clock; the
// engine's sound output (silent unless the device was asked for) is told
// what to play and kept in step with each source's mute and volume.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/media/audio_output.h"
#include "platform/audio.h"
#include "platform/kind.h"

namespace ft {
namespace {

// The game clock is a product of frame and step; differences of two such
// products can miss a clip's end by a rounding step. A clip that ends at
// game time t has ended on the frame that starts at t.
constexpr double kClockSlack = 1e-9;

float outputVolume(float volume) {
    if (!(volume > 0.0f)) {  // also NaN
        return 0.0f;
    }
    return std::min(volume, 1.0f);
}

// After every frame: voices whose sources changed mute or volume are told;
// voices that ended or whose sources are gone are forgotten.
void keepVoicesInStep(engine::Engine& e) {
    auto& outputs = e.service<engine::AudioOutputs>();
    outputs.output->update();
    std::erase_if(outputs.voices, [&](engine::AudioOutputs::Voice& v) {
        AudioSource* source = v.source.get();
        if (!source) {
            outputs.output->stop(v.id);
            return true;
        }
        if (!source->isPlaying()) {
            return true;  // it ran out; the device finishes it on its own
        }
        if (source->mute != v.muted) {
            v.muted = source->mute;
            outputs.output->setMuted(v.id, v.muted);
        }
        const float volume = outputVolume(source->volume);
        if (volume != v.volume) {
            v.volume = volume;
            outputs.output->setVolume(v.id, volume);
        }
        // Game code may wait for the sound's end (isPlaying) with nothing
        // on screen changing: a window that rests wakes for it.
        if (const AudioClip* sound = source->clip.get(); sound && sound->sampleRate() > 0) {
            const double length =
                static_cast<double>(sound->frames()) / static_cast<double>(sound->sampleRate());
            e.wantFrameBy(e.now() + std::max(0.0, length - static_cast<double>(source->time())));
        }
        return false;
    });
}

[[maybe_unused]] const bool attached = engine::registerPlugin(
    engine::FrameOrder::Sound,
    [](engine::Engine& e) { e.addHook(engine::Hook::AfterFrame, [&e] { keepVoicesInStep(e); }); });

}  // namespace

FT_COMPONENT(AudioSource, "AudioSource") {
    k.field("clip", &AudioSource::clip);
    k.field("mute", &AudioSource::mute);
    k.field("loop", &AudioSource::loop);
    k.field("playOnAwake", &AudioSource::playOnAwake);
    k.field("volume", &AudioSource::volume);
    k.method("Play", &AudioSource::play);
    k.method("Stop", &AudioSource::stop);
    k.state("playing", &AudioSource::isPlaying);
}

void AudioSource::onLeftOut(std::string_view field) {
    clipLeftOut_ = clipLeftOut_ || field == "clip";
}

void AudioSource::play() {
    const AudioClip* sound = clip.get();
    if (!sound && clipLeftOut_ && !clip.assigned()) {
        return;  // the scene was built without its damaged clip, and said so
    }
    if (!sound) {
        throw MissingReferenceError(
            describe() + ": " +
            (clip.assigned() ? "its sound clip is gone" : "no sound clip is set"));
    }
    engine::Engine& e = engine::Engine::current();
    auto& outputs = e.service<engine::AudioOutputs>();
    if (voice_ == 0) {
        voice_ = outputs.nextVoice++;
    }
    playing_ = true;
    startedAt_ = e.now();
    length_ = static_cast<double>(sound->frames()) / static_cast<double>(sound->sampleRate());
    looping_ = loop && length_ > 0.0;

    const float level = outputVolume(volume);
    auto voice = std::find_if(outputs.voices.begin(), outputs.voices.end(),
                              [this](const auto& v) { return v.id == voice_; });
    if (voice == outputs.voices.end()) {
        outputs.voices.push_back({Ref<AudioSource>(this), voice_, mute, level});
    } else {
        voice->muted = mute;
        voice->volume = level;
    }
    outputs.output->play(voice_, *sound, looping_, level, mute);
}

void AudioSource::stop() {
    if (!playing_) {
        return;
    }
    playing_ = false;
    if (engine::Engine* e = engine::Engine::currentOrNull()) {
        auto& outputs = e->service<engine::AudioOutputs>();
        outputs.output->stop(voice_);
        std::erase_if(outputs.voices, [this](const auto& v) { return v.id == voice_; });
    }
}

bool AudioSource::isPlaying() const {
    if (!playing_) {
        return false;
    }
    if (looping_) {
        return true;
    }
    const engine::Engine* e = engine::Engine::currentOrNull();
    return e && e->now() - startedAt_ < length_ - kClockSlack;
}

float AudioSource::time() const {
    if (!isPlaying()) {
        return 0.0f;
    }
    const double elapsed = std::max(0.0, engine::Engine::current().now() - startedAt_);
    return static_cast<float>(looping_ ? std::fmod(elapsed, length_) : elapsed);
}

void AudioSource::onEnable() {
    if (awoken_) {
        return;
    }
    awoken_ = true;
    // A source without a clip is a placeholder that code fills in later.
    if (playOnAwake && clip.alive()) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
}

}  // namespace ft
