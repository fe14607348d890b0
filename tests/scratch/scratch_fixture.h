// A small drawing stage for the scratch tests: an engine on the fixed 60 fps
// step over a content folder of its own (with the shipped coverage kernel and
// win video), a camera on which one screen pixel is one texel of a picture of
// 72 pixels per unit, dash and fill pictures made in code, and a scripted
// pointer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "platform/camera.h"
#include "platform/kernel.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"
#include "platform/video.h"
#include "scratch/check_score_change_scene.h"
#include "tests/support/stage_fixture.h"

namespace ft::scratch::test {

namespace fs = std::filesystem;

// 1280 x 720 screen, orthographic size 5: 72 pixels per world unit.
inline constexpr float kPpu = 72.0f;
inline constexpr Vec2 kCentre{640.0f, 360.0f};

class ScratchFixture : public ft::test::StageFixture {
protected:
    ScratchFixture() : StageFixture("ft-scratch", ft::test::onTestDay()) {
        const fs::path content = fs::path(FT_SOURCE_DIR) / "content";
        fs::create_directories(dir_ / "kernels");
        fs::create_directories(dir_ / "video");
        for (const char* file : {"OutMaskAbsDiff.kernels.json", "OutMaskAbsDiff.comp"}) {
            fs::copy_file(content / "kernels" / file, dir_ / "kernels" / file);
        }
        fs::copy_file(content / "video" / "win.webm", dir_ / "video" / "win.webm");
        makeStage("Drawing.16_9");
        input_.feed(engine_);
    }

    // A texture of w x h filled with `colour(x, y)` (row 0 at the bottom).
    Ref<Texture> picture(int w, int h, const std::function<Color(int, int)>& colour) {
        Ref<Texture> t = Texture::create(scene(), w, h);
        std::vector<Color> texels(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                texels[static_cast<std::size_t>(y) * w + x] = colour(x, y);
            }
        }
        t->setPixels(texels);
        t->apply();
        return t;
    }
    Ref<Texture> plain(int w, int h, Color c) {
        return picture(w, h, [c](int, int) { return c; });
    }
    SpriteRenderer& renderer(const std::string& name, Ref<Texture> texture) {
        auto& r = object(name).addComponent<SpriteRenderer>();
        const Rect rect{0.0f, 0.0f, static_cast<float>(texture->width()),
                        static_cast<float>(texture->height())};
        r.sprite = Sprite::create(scene(), texture, rect, {0.5f, 0.5f}, kPpu);
        return r;
    }

    // A canvas of kind T over a red dash and a blue fill picture of w x h,
    // with a bw x bh brush; it starts on the next frame.
    template <class T>
    T& canvas(int w, int h, int bw = 1, int bh = 1, Color dash = {1.0f, 0.0f, 0.0f, 1.0f},
              Color fill = {0.0f, 0.0f, 1.0f, 1.0f}) {
        GameObject& o = object("Canvas");
        auto& mask = o.addComponent<SpriteMask>();
        T& c = o.addComponent<T>();
        c.revealMask = mask;
        c.dashRenderer = renderer("Dash", plain(w, h, dash));
        c.fillRenderer = renderer("Fill", plain(w, h, fill));
        c.textureBrush = plain(bw, bh, {1.0f, 1.0f, 1.0f, 1.0f});
        c.kernelProgram = assets::load<KernelProgram>("kernels/OutMaskAbsDiff.kernels.json");
        return c;
    }

    // Reward objects and a star video for a canvas or a line test.
    template <class T>
    void reward(T& c) {
        c.ClockBG = object("ClockBG");
        c.ClockFade = object("ClockFade").template addComponent<SpriteRenderer>();
        c.StarPlayer = object("StarPlayer");
        for (const char* name : {"ClockBG", "ClockFade", "StarPlayer"}) {
            scene().find(name)->setActive(false);
        }
        auto& video = object("StarVideo").addComponent<VideoPlayer>();
        video.clip = assets::load<VideoClip>("video/win.webm");
        c.StarVideo = video;
    }

    // Pointer steps, applied at the start of the next frame.
    void down(Vec2 at) { input_.pointerDown(at); }
    void move(Vec2 at) { input_.pointerMove(at); }
    void up(Vec2 at = kCentre) { input_.pointerUp(at); }
    // Runs frames until `seconds` of game clock have passed.
    void seconds(double s) { frames(static_cast<long long>(s * 60.0 + 0.5)); }

    int count(log::Level level, const std::string& part) const { return log_.count(level, part); }
    std::vector<std::string> infoLines() const {
        std::vector<std::string> out;
        for (const auto& line : log_.lines()) {
            if (line.level == log::Level::Info) {
                out.push_back(line.text);
            }
        }
        return out;
    }

private:
};

}  // namespace ft::scratch::test
