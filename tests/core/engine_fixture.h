// A fresh engine over a temporary content folder, for the engine core's tests:
// fixed step of 1/60 s, settings in memory, every log line captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "platform/log.h"
#include "tests/support/test_dir.h"

namespace ft::test {

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : content_(makeContentDir()) {
        engine::EngineConfig cfg;
        cfg.contentDir = content_;
        engine_ = std::make_unique<engine::Engine>(cfg);
    }
    ~EngineFixture() override {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(content_, ec);
    }

    engine::Engine& engine() { return *engine_; }
    void frame() { engine_->runFrame(); }
    void frames(long long count) { engine_->runFrames(count); }

    // Writes `text` to <content>/<relative>, making the folders on the way.
    void writeFile(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = content_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << text;
        ASSERT_TRUE(out.good()) << file;
    }
    void writeScene(const std::string& name, const std::string& json) const {
        writeFile("scenes/" + name + ".json", json);
    }

    int errors(const std::string& part = {}) const { return log_.count(log::Level::Error, part); }
    // Every error line, one per line, for failure messages.
    std::string errorText() const {
        std::string all;
        for (const auto& line : log_.lines()) {
            if (line.level == log::Level::Error) {
                all += line.text + "\n";
            }
        }
        return all;
    }

    const std::filesystem::path content_;
    engine::LogCapture log_;

private:
    static std::filesystem::path makeContentDir() { return freshTestDir("ft-core"); }

    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace ft::test
