// Drawing against its floors: the rubbing stage's mask working copy set and
// uploaded each frame (as bytes, and for context as colours) beside a memcpy
// of the picture's bytes plus one whole texture upload, and a drawn frame with a masked sprite
// beside the same frame with the sprite unmasked (both drawn and read back, as a headless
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

// The 1024 x 1024 mask of a rubbing frame: the renderer that uploads it, its
// texture, and the floor both benchmarks below measure beside the path (a
// memcpy of the 4 MiB plus one whole plain texture upload).
struct MaskUpload {
    static constexpr int kSide = 1024;
    static constexpr int kBrush = 64;
    static constexpr std::size_t kBytes = static_cast<std::size_t>(kSide) * kSide * 4;

    MaskUpload() : painter(sdl.get(), true), mask(kSide, kSide), source(kBytes, 7), copy(kBytes) {
        painter.upload(mask);
        plain.reset(SDL_CreateTexture(sdl.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      kSide, kSide));
    }
    void floor() {
        std::memcpy(copy.data(), source.data(), kBytes);
        benchmark::DoNotOptimize(copy.data());
        SDL_UpdateTexture(plain.get(), nullptr, copy.data(), kSide * 4);
    }
    // Where the finger is this frame: it moves a little every frame, across
    // the picture. The brush's lower-left texel.
    void nextStamp(int& x, int& y) {
        x = (frame * 13) % (kSide - kBrush);
        y = (frame * 7) % (kSide - kBrush);
        ++frame;
    }

    OwnRenderer sdl;
    ft::engine::WorldPainter painter;
    ft::Texture mask;
    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> copy;
    std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> plain{nullptr, SDL_DestroyTexture};
    int frame = 0;
};

// Goal: at most 1.2 times the floor. The path is what a rubbing frame does
// with the mask: one 64 x 64 brush stamp into the working copy, kept as the
// texture's own RGBA8 bytes, the whole copy set into the texture (only rows
// that differ are taken), applied, and the renderer's copy brought up to date.
void BM_MaskWorkingCopyUpload(benchmark::State& state) {
    MaskUpload m;
    std::vector<std::uint8_t> working(MaskUpload::kBytes, 0);
    ft::bench::measurePaired(
        state, 1.2, [&] { m.floor(); },
        [&] {
            int cx = 0;
            int cy = 0;
            m.nextStamp(cx, cy);
            for (int y = cy; y < cy + MaskUpload::kBrush; ++y) {
                std::uint8_t* row =
                    working.data() + (static_cast<std::size_t>(y) * MaskUpload::kSide + cx) * 4;
                for (int x = 0; x < MaskUpload::kBrush; ++x) {
                    row[x * 4 + 1] = 255;
                    row[x * 4 + 3] = 255;
                }
            }
            m.mask.setRows(0, MaskUpload::kSide, working.data());
            m.mask.apply();
            m.painter.upload(m.mask);
        });
}
BENCHMARK(BM_MaskWorkingCopyUpload)->UseManualTime()->Unit(benchmark::kMillisecond);

// Context, no goal: the same with the working copy kept as colours, set with
// setPixels, which converts every texel every frame (on the worker pool, so
// its figure swings with the machine's load).
void BM_MaskWorkingCopyColours(benchmark::State& state) {
    MaskUpload m;
    std::vector<ft::Color> working(static_cast<std::size_t>(MaskUpload::kSide) * MaskUpload::kSide,
                                   ft::Color{});
    ft::bench::measurePaired(
        state, 0.0, [&] { m.floor(); },
        [&] {
            int cx = 0;
            int cy = 0;
            m.nextStamp(cx, cy);
            for (int y = cy; y < cy + MaskUpload::kBrush; ++y) {
                for (int x = cx; x < cx + MaskUpload::kBrush; ++x) {
                    working[static_cast<std::size_t>(y) * MaskUpload::kSide + x] = {0.0f, 1.0f,
                                                                                    0.0f, 1.0f};
                }
            }
            m.mask.setPixels(working);
            m.mask.apply();
            m.painter.upload(m.mask);
        });
}
BENCHMARK(BM_MaskWorkingCopyColours)->UseManualTime()->Unit(benchmark::kMillisecond);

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
