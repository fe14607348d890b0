// What the fixtures of the game's component tests share: an engine (on the
// fixed 60 fps step unless the config says otherwise) over a fresh content
// folder of its own, its log captured from when it is made, input a test
// queues, and silent audio clips made in memory. The input queue and the
// clips are declared before the engine, so they outlive it: its input feeder
// and its audio sources point at them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/ref.h"
#include "tests/support/input_queue.h"
#include "tests/support/log_text.h"
#include "tests/support/test_dir.h"

namespace ft::test {

class StageFixture : public ::testing::Test {
protected:
    // An engine made with `config`, whose content folder is a fresh one
    // named after `prefix` and the running test.
    explicit StageFixture(const std::string& prefix, engine::EngineConfig config = {})
        : dir_(freshTestDir(prefix)), engine_(inFolder(std::move(config), dir_)) {}
    ~StageFixture() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void frame() { engine_.runFrame(); }
    void frames(long long count) { engine_.runFrames(count); }

    // An empty scene file, so that loading `name` succeeds.
    void writeEmptyScene(const std::string& name) const {
        std::ofstream(dir_ / "scenes" / (name + ".json"), std::ios::binary) << R"({"objects": []})";
    }

    // A silent clip of `seconds` (a whole number of 1/44100 s), kept as long
    // as the engine.
    Ref<AudioClip> silentClip(float seconds) {
        const auto samples = static_cast<std::size_t>(seconds * 44100.0f);
        clips_.push_back(std::make_unique<AudioClip>(44100, 1, std::vector<std::int16_t>(samples)));
        return Ref<AudioClip>(*clips_.back());
    }

    int errors(const std::string& part = {}) const { return log_.count(log::Level::Error, part); }
    int warnings(const std::string& part = {}) const {
        return log_.count(log::Level::Warning, part);
    }
    int infos(const std::string& part = {}) const { return log_.count(log::Level::Info, part); }
    // Every line logged so far, for failure messages.
    std::string logText() const { return ft::test::logText(log_); }

private:
    static engine::EngineConfig inFolder(engine::EngineConfig config,
                                         const std::filesystem::path& dir) {
        config.contentDir = dir;
        return config;
    }

    std::vector<std::unique_ptr<AudioClip>> clips_;

protected:
    // Feeds the engine once a fixture calls input_.feed(engine_).
    InputQueue input_;
    const std::filesystem::path dir_;
    engine::Engine engine_;
    engine::LogCapture log_;
};

}  // namespace ft::test
