// A small world for the animation tests: a content folder of its own, an
// engine on the fixed 60 fps step, one scene, and test hooks that write down
// every state entry they see.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"

namespace ft::anim_test {

namespace fs = std::filesystem;

// One line per hook call, "Object:state", in call order.
inline std::vector<std::string>& entries() {
    static std::vector<std::string> list;
    return list;
}

inline std::string entryOf(const Animator& animator) {
    return animator.gameObject().name() + ":" + animator.currentState();
}

inline fs::path freshDir() {
    static std::atomic<int> counter{0};
    fs::path dir = fs::temp_directory_path() /
                   ("ft-anim-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline engine::EngineConfig configFor(const fs::path& contentDir) {
    engine::EngineConfig cfg;
    cfg.contentDir = contentDir;
    return cfg;
}

class AnimFixture : public ::testing::Test {
protected:
    AnimFixture() : dir_(freshDir()), engine_(configFor(dir_)), scene_(scenes::create("Anim")) {
        entries().clear();
    }
    ~AnimFixture() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void write(const std::string& path, const std::string& text) {
        fs::create_directories((dir_ / path).parent_path());
        std::ofstream(dir_ / path, std::ios::binary) << text;
    }

    // A 1x1 picture; frames tell themselves apart by their paths.
    void writeSprite(const std::string& path) {
        static const unsigned char png[] = {
            0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
            0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
            0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
            0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
        fs::create_directories((dir_ / path).parent_path());
        std::ofstream(dir_ / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png), sizeof(png));
    }

    // An object with an Animator on the controller at `path` (and a sprite
    // renderer, unless told otherwise).
    Animator& animator(const std::string& path, const std::string& name = "Follower",
                       bool renderer = true) {
        GameObject& object = scene_.createObject(name);
        if (renderer) {
            object.addComponent<SpriteRenderer>();
        }
        Animator& a = object.addComponent<Animator>();
        a.controller = assets::load<AnimatorController>(path);
        return a;
    }

    fs::path dir_;
    engine::Engine engine_;
    Scene& scene_;
};

}  // namespace ft::anim_test
