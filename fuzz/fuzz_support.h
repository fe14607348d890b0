// What every harness shares: one engine over the shipped content (asset
// references in fuzzed files resolve against it), a quiet log, and the rule
// that a refusal is one short line. A harness aborts (which libFuzzer
// reports as a crash, with the input) when a refusal or a log line breaks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log_sink.h"

namespace ft::fuzz {

// Longer than any refusal the readers build around a short quote: a file
// name, an object, a component, a field and what is wrong.
inline constexpr std::size_t kMaxRefusal = 1024;

inline void checkLine(std::string_view what, std::string_view line) {
    if (line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos ||
        line.size() > kMaxRefusal) {
        std::fprintf(stderr, "%.*s is not one short line (%zu bytes): %.*s\n",
                     static_cast<int>(what.size()), what.data(), line.size(),
                     static_cast<int>(std::min<std::size_t>(line.size(), 2000)), line.data());
        std::abort();
    }
}

// Collects the log lines of one run and checks them when the run ends.
class RunLog {
public:
    RunLog() { engine::setLogToStderr(false); }
    ~RunLog() {
        for (const auto& line : capture_.lines()) {
            checkLine("a log line", line.text);
        }
    }

private:
    engine::LogCapture capture_;
};

// The engine the readers need, made once and kept for the whole fuzzing run.
inline engine::Engine& fuzzEngine() {
    static const std::unique_ptr<engine::Engine> engine = [] {
        engine::setLogToStderr(false);
        engine::EngineConfig config;
        config.contentDir = std::filesystem::path(FT_SOURCE_DIR) / "content";
        return std::make_unique<engine::Engine>(config);
    }();
    return *engine;
}

// A file holding `data`, for readers that only read files; one per process.
inline std::filesystem::path inputFile(const char* name, const std::uint8_t* data,
                                       std::size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("ft-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::filesystem::path file = dir / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

}  // namespace ft::fuzz
