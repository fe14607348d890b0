// What the fixtures of the game's component tests share: an engine (on the
// fixed 60 fps step unless the config says otherwise) over a fresh content
// folder of its own, its log captured from when it is made, input a test
// queues, silent audio clips made in memory, and the stage: a scene with a
// camera ten units in front of the origin, and objects placed in it. The input queue and the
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
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "tests/support/input_queue.h"
#include "tests/support/log_text.h"
#include "tests/support/test_dir.h"

namespace ft::test {

// The day the stage tests play on, so dated keys and records do not depend
// on the machine's clock.
inline engine::EngineConfig onTestDay(engine::EngineConfig config = {}) {
    config.date = LocalDate{2021, 3, 5};
    return config;
}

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

    // Makes the stage: the scene `name` with a camera object `camera` at
    // (0, 0, -10) looking at the origin. Later objects go into it.
    Scene& makeStage(const std::string& name, const std::string& camera = "Camera") {
        stage_ = &scenes::create(name);
        object(camera, {0.0f, 0.0f, -10.0f}).addComponent<Camera>();
        return *stage_;
    }
    Scene& scene() { return *stage_; }
    // An object of the stage at `at`.
    GameObject& object(const std::string& name, Vec3 at = {0.0f, 0.0f, 0.0f}) {
        GameObject& o = stage_->createObject(name);
        o.setPosition(at);
        return o;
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
    Scene* stage_ = nullptr;

protected:
    // Feeds the engine once a fixture calls input_.feed(engine_).
    InputQueue input_;
    const std::filesystem::path dir_;
    engine::Engine engine_;
    engine::LogCapture log_;
};

}  // namespace ft::test
