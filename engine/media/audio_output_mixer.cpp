// The sound device through SDL2_mixer: one mixer channel per playing voice.
// Clips are handed to the mixer as in-memory WAV data, which it converts to
// the device's format once per clip.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/media/audio_output.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

// Plays voices on the sound device by giving each one a mixer channel. play() gets the clip's
// converted chunk from a cache, building an in-memory WAV the first time, then records which
// channel the voice received; stop, mute and volume calls find the channel through that record. If
// the device cannot be opened, no voice is ever recorded, so those calls do nothing.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceBuffer = 1024;  // frames: about 23 ms
constexpr int kMixChannels = 32;

struct ChunkFreer {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFreer>;

// Writes the low `bytes` bytes of the value, lowest first: 44100 (0xAC44) in 4 bytes becomes 44 AC
// 00 00.
void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The clip as a 16-bit PCM WAV file in memory.
std::vector<std::uint8_t> wavBytes(const AudioClip& clip) {
    const auto channels = static_cast<std::uint32_t>(clip.channels());
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate());
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples().size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    const auto tag = [&out](const char* four) { out.insert(out.end(), four, four + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // data.
    putLe(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, channels, 2);
    putLe(out, rate, 4);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    putLe(out, rate * channels * 2, 4);
    putLe(out, channels * 2, 2);
    putLe(out, 16, 2);
    tag("data");
    putLe(out, dataBytes, 4);
    for (std::int16_t s : clip.samples()) {
        putLe(out, static_cast<std::uint16_t>(s), 2);
    }
    return out;
}

// Muting wins over volume. Otherwise 0.5 gives 64 of the mixer's 128, and values outside 0..1 are
// clamped.
int mixVolume(float volume, bool muted) {
    if (muted) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class MixerOutput final : public AudioOutput {
public:
    MixerOutput() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            warn(SDL_GetError());
            return;
        }
        if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kDeviceBuffer) != 0) {
            warn(Mix_GetError());
            // Undone here because the destructor returns early while open_ is false.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        Mix_AllocateChannels(kMixChannels);
        open_ = true;
    }

    ~MixerOutput() override {
        if (!open_) {
            return;
        }
        Mix_HaltChannel(-1);
        // Chunks are freed explicitly because the member's own destructor would run only after the
        // mixer had been closed.
        chunks_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    void play(VoiceId voice, const AudioClip& clip, bool loop, float volume, bool muted) override {
        if (!open_) {
            return;
        }
        // Done first so that the voice's own channel is free for reuse; the old sound ends even if
        // the new one cannot be played.
        stop(voice);
        Mix_Chunk* chunk = chunkFor(clip);
        if (!chunk) {
            return;
        }
        // Channel -1 asks for any free channel; a loop count of -1 repeats forever and 0 plays
        // once.
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            // Every channel is busy: this sound is not heard, the game goes on.
            return;
        }
        // Set on every play, since a channel keeps the volume its previous voice left.
        Mix_Volume(channel, mixVolume(volume, muted));
        // A channel that finished is reused: whichever voice had it lost it.
        std::erase_if(channels_,
                      [channel](const auto& entry) { return entry.second.channel == channel; });
        // If voice 3 finished on channel 5 and voice 8 now gets it, voice 3's entry is already
        // gone, so a later stop(3) cannot silence voice 8.
        channels_[voice] = {channel, volume, muted};
    }

    void stop(VoiceId voice) override {
        auto it = channels_.find(voice);
        if (it == channels_.end()) {
            return;
        }
        Mix_HaltChannel(it->second.channel);
        channels_.erase(it);
    }

    void setMuted(VoiceId voice, bool muted) override {
        if (auto it = channels_.find(voice); it != channels_.end()) {
            it->second.muted = muted;
            Mix_Volume(it->second.channel, mixVolume(it->second.volume, muted));
        }
    }

    void setVolume(VoiceId voice, float volume) override {
        if (auto it = channels_.find(voice); it != channels_.end()) {
            it->second.volume = volume;
            Mix_Volume(it->second.channel, mixVolume(volume, it->second.muted));
        }
    }

    void stopAll() override {
        if (open_) {
            Mix_HaltChannel(-1);
        }
        channels_.clear();
    }

private:
    // Volume and mute are kept apart because the mixer holds only the combined level; unmuting
    // needs the original volume.
    struct Channel {
        int channel;
        float volume;
        bool muted;
    };
    // A null chunk marks a clip whose conversion failed, so it is not tried or logged again.
    struct Converted {
        Ref<AudioClip> clip;
        ChunkPtr chunk;
    };

    void warn(const char* reason) {
        log::warning(std::string("no sound device (") + (reason && *reason ? reason : "unknown") +
                     "): the game plays silently");
    }

    // Looks clips up by address. Dead entries are dropped first, so a new clip at a reused address
    // cannot match an old chunk.
    Mix_Chunk* chunkFor(const AudioClip& clip) {
        // Clips live in the asset cache for the run; a Ref tells when one went.
        std::erase_if(chunks_, [](const Converted& c) { return !c.clip.alive(); });
        for (const Converted& c : chunks_) {
            if (c.clip.get() == &clip) {
                return c.chunk.get();
            }
        }
        const std::vector<std::uint8_t> wav = wavBytes(clip);
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        // The 1 makes the mixer close `rw` itself, even on failure. The chunk owns its converted
        // audio, so `wav` may go when this function returns.
        ChunkPtr chunk(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
        if (!chunk) {
            // Said once: the clip is remembered as one that stays silent.
            log::warning(clip.describe() + " cannot be played: " + Mix_GetError());
        }
        Mix_Chunk* kept = chunk.get();
        chunks_.push_back({Ref<AudioClip>(const_cast<AudioClip*>(&clip)), std::move(chunk)});
        return kept;
    }

    bool open_ = false;
    // Entries outlive sounds that end by themselves, until the voice is stopped or replayed or its
    // channel is reused. No two entries share a channel.
    std::map<VoiceId, Channel> channels_;
    std::vector<Converted> chunks_;
};

}  // namespace

std::unique_ptr<AudioOutput> makeMixerOutput() {
    return std::make_unique<MixerOutput>();
}

}  // namespace ft::engine
