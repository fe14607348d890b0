// Where audio sources send their sound. The game clock decides whether a
// source is playing (platform/audio.h); an output only makes it heard. Each
// engine has one output: a silent one unless the window build asks for the
// sound device.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/ref.h"

namespace ft::engine {

class Engine;

// A voice is one audio source's sound: playing a voice again replaces it.
using VoiceId = std::uint64_t;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Starts `clip` from its beginning for `voice` (stopping what the voice
    // played). A muted voice is kept going silently, so unmuting it later is
    // heard at the right place. `volume` is 0..1.
    virtual void play(VoiceId voice, const AudioClip& clip, bool loop, float volume,
                      bool muted) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setMuted(VoiceId voice, bool muted) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual void stopAll() = 0;
    // After every frame: an output that prepares its sounds on a thread of
    // its own starts those that became ready.
    virtual void update() {}
    // Waits until everything asked of the output so far is ready, and starts
    // what waited for it (tests, which check what the device does).
    virtual void settle() {}
};

// Hears nothing: headless runs and tests.
std::unique_ptr<AudioOutput> makeNullOutput();
// The sound device through SDL2_mixer, opened on the output's own thread.
// Without a usable device it logs one warning (once the thread found out, at
// the next frame's end) and stays silent; it never throws.
std::unique_ptr<AudioOutput> makeMixerOutput();

// The per-engine sound state: the output, and the voices it was asked to
// play, whose mute and volume the engine keeps in step after every frame.
struct AudioOutputs {
    struct Voice {
        Ref<AudioSource> source;
        VoiceId id = 0;
        bool muted = false;
        float volume = 1.0f;
    };

    AudioOutputs();
    ~AudioOutputs();
    AudioOutputs(const AudioOutputs&) = delete;
    AudioOutputs& operator=(const AudioOutputs&) = delete;

    std::unique_ptr<AudioOutput> output;
    std::vector<Voice> voices;
    VoiceId nextVoice = 1;
};

// The engine's output.
AudioOutput& audioOutput(Engine& engine);
// Replaces the engine's output (tests, the window build); what the old one
// played is stopped.
void setAudioOutput(Engine& engine, std::unique_ptr<AudioOutput> output);
// Opens the sound device for `engine`. Headless runs never call this.
void useDeviceSound(Engine& engine);
// What settle() does for the engine's output (tests).
void settleSound(Engine& engine);

}  // namespace ft::engine
