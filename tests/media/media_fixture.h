// Sound and video test material: a content folder for the test process
// (removed when it ends) holding WAVs written byte by byte and Ogg and WebM
// files made with the ffmpeg command, and an engine on the fixed 60 fps step.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "engine/media/audio_output.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace ft::media_test {

namespace fs = std::filesystem;

class MediaFiles {
public:
    static MediaFiles& get() {
        static MediaFiles files;
        return files;
    }
    const fs::path& dir() const { return dir_; }

    // A 16-bit PCM WAV with exactly `frames` sample frames; sample i of
    // channel c is (i * 7 + c * 1000) % 65536 - 32768, so every value is known.
    std::string wav(std::uint32_t frames, std::uint32_t rate, std::uint16_t channels) {
        const std::string rel = "sound/w" + std::to_string(frames) + "_" + std::to_string(rate) +
                                "_" + std::to_string(channels) + ".wav";
        const fs::path file = dir_ / rel;
        if (fs::exists(file)) {
            return rel;
        }
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        auto u32 = [&](std::uint32_t v) {
            const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                               static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
            out.write(b, 4);
        };
        auto u16 = [&](std::uint32_t v) {
            const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
            out.write(b, 2);
        };
        const std::uint32_t bytes = frames * channels * 2;
        out.write("RIFF", 4);
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(channels);
        u32(rate);
        u32(rate * channels * 2);
        u16(channels * 2u);
        u16(16);
        out.write("data", 4);
        u32(bytes);
        for (std::uint32_t i = 0; i < frames; ++i) {
            for (std::uint16_t c = 0; c < channels; ++c) {
                u16(static_cast<std::uint32_t>(sampleValue(i, c)));
            }
        }
        if (!out) {
            throw std::runtime_error("cannot write " + file.string());
        }
        return rel;
    }
    static std::int16_t sampleValue(std::uint32_t frame, std::uint16_t channel) {
        return static_cast<std::int16_t>(static_cast<int>((frame * 7u + channel * 1000u) % 65536u) -
                                         32768);
    }

    // The file `rel` made by `ffmpeg <args> <file>` on first use.
    std::string made(const std::string& rel, const std::string& args) {
        const fs::path file = dir_ / rel;
        if (!fs::exists(file)) {
            fs::create_directories(file.parent_path());
            const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y " + args +
                                        " '" + file.string() + "'";
            if (std::system(command.c_str()) != 0 || !fs::exists(file)) {
                throw std::runtime_error("ffmpeg failed: " + command);
            }
        }
        return rel;
    }

    // A testsrc picture (moving, every frame different), VP8 in WebM.
    std::string testsrc(int rate, int frames, int width = 64, int height = 48) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        return made("video/testsrc_" + std::to_string(rate) + "_" + std::to_string(frames) + "_" +
                        size + ".webm",
                    "-f lavfi -i testsrc=size=" + size + ":rate=" + std::to_string(rate) +
                        " -frames:v " + std::to_string(frames) +
                        " -pix_fmt yuv420p -c:v libvpx -b:v 200k");
    }

    // A file of these bytes.
    std::string raw(const std::string& rel, const std::string& bytes) {
        const fs::path file = dir_ / rel;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return rel;
    }

    MediaFiles(const MediaFiles&) = delete;
    MediaFiles& operator=(const MediaFiles&) = delete;

private:
    MediaFiles() : dir_(fs::temp_directory_path() / ("ft-media-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~MediaFiles() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
};

inline MediaFiles& files() {
    return MediaFiles::get();
}

// The process's thread count, from the kernel's own record.
inline int threadCount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Threads:")) {
            return std::stoi(line.substr(8));
        }
    }
    return -1;
}

// The ids of the process's threads.
inline std::set<int> threadIds() {
    std::set<int> ids;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
        ids.insert(std::stoi(task.path().filename().string()));
    }
    return ids;
}

// The thread count once it has come down to `wanted`, or what it is after a
// generous wait. A thread asked to end may still be finishing a frame, and
// even a joined one is still counted for a moment: the join returns once the
// thread has let its stack go, a little before the kernel drops it from the
// process.
inline int threadCountOnceAt(int wanted) {
    for (int i = 0; i < 5000 && threadCount() != wanted; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return threadCount();
}

// What a sound output was asked to do, one line per call.
struct OutputCalls {
    std::vector<std::string> lines;
};

class RecordingOutput final : public engine::AudioOutput {
public:
    explicit RecordingOutput(std::shared_ptr<OutputCalls> calls) : calls_(std::move(calls)) {}
    void play(engine::VoiceId, const AudioClip& clip, bool loop, float volume,
              bool muted) override {
        calls_->lines.push_back("play " + std::to_string(clip.frames()) + (loop ? " loop" : "") +
                                (muted ? " muted" : "") + " volume " + std::to_string(volume));
    }
    void stop(engine::VoiceId) override { calls_->lines.push_back("stop"); }
    void setMuted(engine::VoiceId, bool muted) override {
        calls_->lines.push_back(muted ? "mute" : "unmute");
    }
    void setVolume(engine::VoiceId, float volume) override {
        calls_->lines.push_back("volume " + std::to_string(volume));
    }
    void stopAll() override { calls_->lines.push_back("stop all"); }

private:
    std::shared_ptr<OutputCalls> calls_;
};

inline engine::EngineConfig mediaConfig() {
    engine::EngineConfig cfg;
    cfg.contentDir = files().dir();
    return cfg;
}

class MediaFixture : public ::testing::Test {
protected:
    MediaFixture() : engine_(mediaConfig()), scene_(scenes::create("Media")) {}

    // An object switched off, so fields can be set before its components wake.
    GameObject& dormant(const std::string& name) {
        GameObject& o = scene_.createObject(name);
        o.setActive(false);
        return o;
    }
    int warnings(const std::string& part = {}) const {
        return log_.count(log::Level::Warning, part);
    }
    int errors(const std::string& part = {}) const { return log_.count(log::Level::Error, part); }

    engine::LogCapture log_;
    engine::Engine engine_;
    Scene& scene_;
};

}  // namespace ft::media_test
