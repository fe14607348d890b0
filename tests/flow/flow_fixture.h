// A menu-like scene for the stage flow tests: an engine on a fixed step over
// a content folder of its own, a main camera, scene files to load, and
// videos made with the ffmpeg command. Background loads settle at the end of
// the frame that asked for them, so every test sees the same frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/asset.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/video.h"
#include "tests/media/media_fixture.h"
#include "tests/support/stage_fixture.h"

namespace ft::flow::test {

namespace fs = std::filesystem;

struct FlowSetup {
    int width = 1280;
    int height = 720;
    double step = 1.0 / 60.0;
};

class FlowFixture : public ft::test::StageFixture {
protected:
    explicit FlowFixture(FlowSetup setup = {}) : StageFixture("ft-flow", configFor(setup)) {
        menu_ = &makeStage("Menu", "Main Camera");
    }

    // A scene file holding one object named `marker`.
    void writeScene(const std::string& name, const std::string& marker = "Marker") {
        std::ofstream(dir_ / "scenes" / (name + ".json"))
            << R"({"version": 1, "objects": [{"name": ")" << marker << R"("}]})";
    }
    // A clip of `frames` frames at `rate` frames per second in the content folder.
    Ref<VideoClip> clip(int rate, int frames) {
        const std::string rel = media_test::files().testsrc(rate, frames, 32, 24);
        const fs::path to = dir_ / rel;
        fs::create_directories(to.parent_path());
        fs::copy_file(media_test::files().dir() / rel, to, fs::copy_options::overwrite_existing);
        return assets::load<VideoClip>(rel);
    }
    // A video player on an object of its own, switched on with its fields set.
    VideoPlayer& player(Ref<VideoClip> c, bool playOnAwake, bool looping = false) {
        GameObject& o = dormant("Video");
        auto& p = o.addComponent<VideoPlayer>();
        p.clip = std::move(c);
        p.playOnAwake = playOnAwake;
        p.isLooping = looping;
        o.setActive(true);
        return p;
    }
    // An object switched off, so fields can be set before its components wake.
    GameObject& dormant(const std::string& name) {
        GameObject& o = menu_->createObject(name);
        o.setActive(false);
        return o;
    }

    // Runs frames until `done` holds, at most `limit`; false if it never did.
    bool frameUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) {
            frame();
        }
        return done();
    }
    std::string active() { return scenes::activeName(); }
    std::size_t loadedCount() { return scenes::loaded().size(); }

    Scene* menu_ = nullptr;

private:
    static engine::EngineConfig configFor(const FlowSetup& setup) {
        engine::EngineConfig cfg;
        cfg.fixedStep = setup.step;
        cfg.screenWidth = setup.width;
        cfg.screenHeight = setup.height;
        cfg.settleBackgroundLoads = true;
        return cfg;
    }
};

}  // namespace ft::flow::test
