// What the drawing tests share: a content folder of their own, an engine on
// it, and small writers for the image files the tests need.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "platform/math.h"

namespace ft::drawtest {

namespace fs = std::filesystem;

// Tests run without a display: SDL draws through EGL on the offscreen driver.
inline void useOffscreenVideo() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

inline std::uint8_t byteOf(float c) {
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

// Writes a PNG of `width` x `height`; `colour(x, row)` gives the texel with
// `row` counted from the top of the image, as image files store it.
inline void writePng(const fs::path& file, int width, int height,
                     const std::function<Color(int x, int row)>& colour) {
    fs::create_directories(file.parent_path());
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const Color c = colour(x, row);
            std::uint8_t* p = pixels + row * surface->pitch + x * 4;
            p[0] = byteOf(c.r);
            p[1] = byteOf(c.g);
            p[2] = byteOf(c.b);
            p[3] = byteOf(c.a);
        }
    }
    ASSERT_EQ(IMG_SavePNG(surface.get(), file.string().c_str()), 0) << IMG_GetError();
}

inline void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A test with its own content folder and an engine reading it.
class DrawTest : public ::testing::Test {
protected:
    DrawTest() {
        useOffscreenVideo();
        std::string pattern = (fs::temp_directory_path() / "ft-draw-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        dir_ = pattern;
        fs::create_directories(dir_ / "scenes");
    }
    ~DrawTest() override {
        engine_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The engine, made on first use so a test can write content first.
    engine::Engine& engine(int width = 160, int height = 120) {
        if (!engine_) {
            engine::EngineConfig cfg;
            cfg.contentDir = dir_;
            cfg.screenWidth = width;
            cfg.screenHeight = height;
            engine_.emplace(cfg);
        }
        return *engine_;
    }

    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
    std::optional<engine::Engine> engine_;
};

}  // namespace ft::drawtest
