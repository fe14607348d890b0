// Drawing against its floors: the rubbing stage's mask working copy set and
// uploaded each frame beside a memcpy of the picture's bytes plus one whole
// texture upload, and a drawn frame with a masked sprite beside the same
// frame with the sprite unmasked (both drawn and read back, as a headless
// screenshot is).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/paired.h"
#include "engine/core/engine.h"
#include "engine/draw/renderer.h"
#include "platform/camera.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"

namespace {

// An SDL renderer of our own on OpenGL (EGL on the offscreen driver when
// nothing else is asked for), as the engine draws with.
class OwnRenderer {
public:
    OwnRenderer() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw std::runtime_error(SDL_GetError());
        }
        window_ = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!renderer_) {
            throw std::runtime_error(SDL_GetError());
        }
    }
    ~OwnRenderer() {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OwnRenderer(const OwnRenderer&) = delete;
    OwnRenderer& operator=(const OwnRenderer&) = delete;
    SDL_Renderer* get() const { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Goal: at most 1.2 times a memcpy of the 4 MiB plus one whole upload. The
// path is what a rubbing frame does with the 1024 x 1024 mask: one 64 x 64
// brush stamp into the colour working copy, the whole array set into the
// texture, applied, and the renderer's copy brought up to date.
void BM_MaskWorkingCopyUpload(benchmark::State& state) {
    const int side = 1024;
    const int brush = 64;
    OwnRenderer sdl;
    ft::engine::WorldPainter painter(sdl.get(), true);
    ft::Texture mask(side, side);
    std::vector<ft::Color> working(static_cast<std::size_t>(side) * side, ft::Color{});
    painter.upload(mask);

    const std::size_t bytes = static_cast<std::size_t>(side) * side * 4;
    std::vector<std::uint8_t> source(bytes, 7);
    std::vector<std::uint8_t> copy(bytes);
    std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> plain(
        SDL_CreateTexture(sdl.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, side, side),
        SDL_DestroyTexture);

    int frame = 0;
    ft::bench::measurePaired(
        state, 1.2,
        [&] {
            std::memcpy(copy.data(), source.data(), bytes);
            benchmark::DoNotOptimize(copy.data());
            SDL_UpdateTexture(plain.get(), nullptr, copy.data(), side * 4);
        },
        [&] {
            // The finger moves a little every frame, across the picture.
            const int cx = (frame * 13) % (side - brush);
            const int cy = (frame * 7) % (side - brush);
            ++frame;
            for (int y = cy; y < cy + brush; ++y) {
                for (int x = cx; x < cx + brush; ++x) {
                    working[static_cast<std::size_t>(y) * side + x] = {0.0f, 1.0f, 0.0f, 1.0f};
                }
            }
            mask.setPixels(working);
            mask.apply();
            painter.upload(mask);
        });
}
BENCHMARK(BM_MaskWorkingCopyUpload)->UseManualTime()->Unit(benchmark::kMillisecond);

// A scene with a camera, a w x h picture and a mask of the same size, half
// of it opaque: the picture masked, or not.
struct MaskedScene {
    MaskedScene(int w, int h) {
        engine = std::make_unique<ft::engine::Engine>(ft::engine::EngineConfig{});
        ft::Scene& scene = ft::scenes::create("BenchMasked");
        ft::GameObject& cam = scene.createObject("Main Camera");
        cam.setPosition({0.0f, 0.0f, -10.0f});
        cam.addComponent<ft::Camera>().orthographicSize = 3.6f;
        ft::Ref<ft::Texture> art = ft::Texture::create(scene, w, h);
        ft::Ref<ft::Texture> cover = ft::Texture::create(scene, w, h);
        auto& artBytes = art->cpuBytes();
        auto& coverBytes = cover->cpuBytes();
        for (std::size_t i = 0; i < artBytes.size(); i += 4) {
            const std::size_t texel = i / 4;
            artBytes[i] = static_cast<std::uint8_t>(texel % 251);
            artBytes[i + 1] = static_cast<std::uint8_t>(texel / 7 % 253);
            artBytes[i + 2] = 90;
            artBytes[i + 3] = 255;
            coverBytes[i + 1] = 255;
            coverBytes[i + 3] =
                (texel % static_cast<std::size_t>(w)) < static_cast<std::size_t>(w / 2) ? 255 : 0;
        }
        art->apply();
        cover->apply();
        const ft::Rect whole{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
        ft::GameObject& picture = scene.createObject("picture");
        sprite = &picture.addComponent<ft::SpriteRenderer>();
        sprite->sprite = ft::Sprite::create(scene, art, whole, {0.5f, 0.5f}, 100.0f);
        mask = &picture.addComponent<ft::SpriteMask>();
        mask->sprite = ft::Sprite::create(scene, cover, whole, {0.5f, 0.5f}, 100.0f);
        engine->runFrame();
        draw(true);
        draw(false);
    }

    void draw(bool masked) {
        sprite->maskInteraction = static_cast<int>(masked ? ft::MaskInteraction::VisibleInside
                                                          : ft::MaskInteraction::None);
        mask->setEnabled(masked);
        if (!ft::engine::readFrame(*engine, pixels)) {
            throw std::runtime_error("the frame was not drawn");
        }
    }

    std::unique_ptr<ft::engine::Engine> engine;
    ft::SpriteRenderer* sprite = nullptr;
    ft::SpriteMask* mask = nullptr;
    std::vector<std::uint8_t> pixels;
};

// Goal: a masked sprite's frame at most 1.2 times the same frame unmasked.
void BM_MaskedSpriteFrame(benchmark::State& state) {
    MaskedScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ft::bench::measurePaired(
        state, 1.2, [&] { scene.draw(false); }, [&] { scene.draw(true); });
}
BENCHMARK(BM_MaskedSpriteFrame)
    ->Args({600, 450})
    ->Args({920, 690})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
