// The silent sound output and the per-engine choice of output.
#include "engine/media/audio_output.h"

#include "engine/core/engine.h"

namespace ft::engine {
namespace {

class NullOutput final : public AudioOutput {
public:
    void play(VoiceId, const AudioClip&, bool, float, bool) override {}
    void stop(VoiceId) override {}
    void setMuted(VoiceId, bool) override {}
    void setVolume(VoiceId, float) override {}
    void stopAll() override {}
};

}  // namespace

std::unique_ptr<AudioOutput> makeNullOutput() {
    return std::make_unique<NullOutput>();
}

AudioOutputs::AudioOutputs() : output(makeNullOutput()) {}

AudioOutputs::~AudioOutputs() {
    if (output) {
        output->stopAll();
    }
}

AudioOutput& audioOutput(Engine& engine) {
    return *engine.service<AudioOutputs>().output;
}

void setAudioOutput(Engine& engine, std::unique_ptr<AudioOutput> output) {
    AudioOutputs& outputs = engine.service<AudioOutputs>();
    outputs.output->stopAll();
    // The sources keep their clocks; only what is heard changes, so voices
    // already playing stay silent on the new output until played again.
    outputs.voices.clear();
    outputs.output = output ? std::move(output) : makeNullOutput();
}

void useDeviceSound(Engine& engine) {
    setAudioOutput(engine, makeMixerOutput());
}

void settleSound(Engine& engine) {
    audioOutput(engine).settle();
}

}  // namespace ft::engine
