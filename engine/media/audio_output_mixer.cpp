// The sound device through SDL2_mixer: one mixer channel per playing voice.
// Clips are handed to the mixer as in-memory WAV data, which it converts to
// the device's format once per clip, on the output's own thread.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/thread_end.h"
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

// The device is opened, and each clip converted to its format, on the
// output's own thread: opening a sound server and resampling a clip (SDL's
// converter takes about 8 ms for the menu's 8 s of music) are no work for a
// frame, least of all the first one. A clip played before its conversion is
// done starts once it is, from its beginning; meanwhile stop, mute and volume
// apply to it as to a playing one.
class MixerOutput final : public AudioOutput {
public:
    MixerOutput() : thread_([this] { run(); }) {}

    ~MixerOutput() override {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
        if (!deviceOpen_) {
            return;
        }
        Mix_HaltChannel(-1);
        chunks_.clear();
        finished_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    void play(VoiceId voice, const AudioClip& clip, bool loop, float volume, bool muted) override {
        collect();
        stop(voice);
        if (device_ == Device::Failed) {
            return;
        }
        if (device_ == Device::Open) {
            for (const Converted& c : chunks_) {
                if (c.clip.get() == &clip) {
                    start(voice, c.chunk.get(), loop, volume, muted);
                    return;
                }
            }
        }
        convert(clip);
        waiting_[voice] = {Ref<AudioClip>(const_cast<AudioClip*>(&clip)), loop, volume, muted,
                           std::chrono::steady_clock::now()};
    }

    void stop(VoiceId voice) override {
        waiting_.erase(voice);
        auto it = channels_.find(voice);
        if (it == channels_.end()) {
            return;
        }
        Mix_HaltChannel(it->second.channel);
        channels_.erase(it);
    }

    void setMuted(VoiceId voice, bool muted) override {
        if (auto w = waiting_.find(voice); w != waiting_.end()) {
            w->second.muted = muted;
        }
        if (auto it = channels_.find(voice); it != channels_.end()) {
            it->second.muted = muted;
            Mix_Volume(it->second.channel, mixVolume(it->second.volume, muted));
        }
    }

    void setVolume(VoiceId voice, float volume) override {
        if (auto w = waiting_.find(voice); w != waiting_.end()) {
            w->second.volume = volume;
        }
        if (auto it = channels_.find(voice); it != channels_.end()) {
            it->second.volume = volume;
            Mix_Volume(it->second.channel, mixVolume(volume, it->second.muted));
        }
    }

    void stopAll() override {
        waiting_.clear();
        if (device_ == Device::Open) {
            Mix_HaltChannel(-1);
        }
        channels_.clear();
    }

    void update() override { collect(); }

    void settle() override {
        {
            std::unique_lock lock(mutex_);
            idle_.wait(lock, [this] { return deviceKnown_ && jobs_.empty() && !converting_; });
        }
        collect();
    }

private:
    enum class Device { Opening, Open, Failed };
    struct Channel {
        int channel;
        float volume;
        bool muted;
    };
    struct Converted {
        Ref<AudioClip> clip;
        ChunkPtr chunk;
    };
    // A clip on its way to the thread: its WAV bytes are a copy, so the clip
    // itself may go meanwhile.
    struct Job {
        std::uint64_t serial;
        std::vector<std::uint8_t> wav;
    };
    struct Done {
        std::uint64_t serial;
        ChunkPtr chunk;
        std::string why;  // when the mixer refused the clip
    };
    struct Waiting {
        Ref<AudioClip> clip;
        bool loop;
        float volume;
        bool muted;
        std::chrono::steady_clock::time_point asked;
    };

    // The output's thread: the device first, then the clips in turn.
    void run() {
        const ThreadEnd threadEnd;
        std::string why;
        bool open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!open) {
            why = SDL_GetError();
        } else if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kDeviceBuffer) != 0) {
            why = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            open = false;
        } else {
            Mix_AllocateChannels(kMixChannels);
        }
        std::unique_lock lock(mutex_);
        deviceKnown_ = true;
        deviceOpen_ = open;
        deviceWhy_ = why;
        idle_.notify_all();
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (quit_) {
                return;
            }
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            converting_ = true;
            lock.unlock();
            Done done{job.serial, nullptr, {}};
            if (open) {
                SDL_RWops* rw =
                    SDL_RWFromConstMem(job.wav.data(), static_cast<int>(job.wav.size()));
                done.chunk.reset(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
                if (!done.chunk) {
                    done.why = Mix_GetError();
                }
            }
            lock.lock();
            converting_ = false;
            finished_.push_back(std::move(done));
            idle_.notify_all();
        }
    }

    // Hands `clip` to the thread unless it is on its way already.
    void convert(const AudioClip& clip) {
        for (const auto& [serial, asked] : asked_) {
            if (asked.get() == &clip) {
                return;
            }
        }
        const std::uint64_t serial = nextSerial_++;
        asked_.emplace(serial, Ref<AudioClip>(const_cast<AudioClip*>(&clip)));
        Job job{serial, wavBytes(clip)};
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }

    // Takes what the thread finished, and starts the voices that waited for it.
    void collect() {
        std::vector<Done> done;
        {
            const std::lock_guard lock(mutex_);
            if (device_ == Device::Opening && deviceKnown_) {
                device_ = deviceOpen_ ? Device::Open : Device::Failed;
                if (!deviceOpen_) {
                    warn(deviceWhy_.c_str());
                }
            }
            done.swap(finished_);
        }
        // Clips live in the asset cache for the run; a Ref tells when one went.
        std::erase_if(chunks_, [](const Converted& c) { return !c.clip.alive(); });
        for (Done& d : done) {
            const auto asked = asked_.find(d.serial);
            if (asked == asked_.end()) {
                continue;
            }
            if (AudioClip* clip = asked->second.get()) {
                if (!d.why.empty()) {
                    // Said once: the clip is remembered as one that stays silent.
                    log::warning(clip->describe() + " cannot be played: " + d.why);
                }
                if (device_ == Device::Open) {
                    chunks_.push_back({asked->second, std::move(d.chunk)});
                }
            }
            asked_.erase(asked);
        }
        if (device_ == Device::Failed) {
            waiting_.clear();
            return;
        }
        if (device_ != Device::Open) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            const AudioClip* clip = it->second.clip.get();
            const Converted* ready = nullptr;
            for (const Converted& c : chunks_) {
                if (clip && c.clip.get() == clip) {
                    ready = &c;
                }
            }
            if (clip && !ready && inFlight(*clip)) {
                ++it;
                continue;
            }
            // A sound that would have ended by now is not started late.
            const double waited = std::chrono::duration<double>(now - it->second.asked).count();
            const bool over = clip && !it->second.loop && waited >= clip->length();
            if (ready && !over) {
                start(it->first, ready->chunk.get(), it->second.loop, it->second.volume,
                      it->second.muted);
            }
            it = waiting_.erase(it);
        }
    }

    bool inFlight(const AudioClip& clip) const {
        for (const auto& [serial, asked] : asked_) {
            if (asked.get() == &clip) {
                return true;
            }
        }
        return false;
    }

    void start(VoiceId voice, Mix_Chunk* chunk, bool loop, float volume, bool muted) {
        if (!chunk) {
            return;  // the mixer refused the clip, and said so
        }
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            // Every channel is busy: this sound is not heard, the game goes on.
            return;
        }
        Mix_Volume(channel, mixVolume(volume, muted));
        // A channel that finished is reused: whichever voice had it lost it.
        std::erase_if(channels_,
                      [channel](const auto& entry) { return entry.second.channel == channel; });
        channels_[voice] = {channel, volume, muted};
    }

    void warn(const char* reason) {
        log::warning(std::string("no sound device (") + (reason && *reason ? reason : "unknown") +
                     "): the game plays silently");
    }

    // The main thread's side.
    Device device_ = Device::Opening;
    std::map<VoiceId, Channel> channels_;
    std::vector<Converted> chunks_;
    std::map<std::uint64_t, Ref<AudioClip>> asked_;  // clips on their way, by job
    std::uint64_t nextSerial_ = 1;
    std::map<VoiceId, Waiting> waiting_;

    // Shared with the thread, under `mutex_`.
    std::mutex mutex_;
    std::condition_variable wake_;  // a job, or the end
    std::condition_variable idle_;  // the device known, or a job done
    bool quit_ = false;
    bool deviceKnown_ = false;
    bool deviceOpen_ = false;
    std::string deviceWhy_;
    std::deque<Job> jobs_;
    bool converting_ = false;
    std::vector<Done> finished_;

    std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace

std::unique_ptr<AudioOutput> makeMixerOutput() {
    return std::make_unique<MixerOutput>();
}

}  // namespace ft::engine
