// A drawn frame of the drawing example (content/scenes/DrawingExample.json)
// against a minimal SDL program drawing the same art in the same binary.
//
// The path: the engine draws the scene's frame and reads it back, as a
// headless screenshot does: three sprites, a dashed and a solid line, a
// picture shown inside a mask and a tinted cover outside it, and the
// interface's panel with three labels, at 1280 x 720.
//
// The floor: the least an SDL program does for the same picture. Its
// textures are made once (the PNGs, the mask cut at its alpha cutoff, the
// labels rasterised once), the lines are triangles made once, and each frame
// it clears a target, copies the sprites, draws the lines, masks on the GPU
// in three copies over the picture's place (the mask into the frame's alpha
// only, then the picture blended by that alpha and the tinted cover by its
// complement; both pictures are opaque), fills the panel, copies the labels
// and reads the frame back.
//
// Goal: the engine's frame at most 1.5 times the floor.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/paired.h"
#include "engine/core/engine.h"
#include "engine/core/file_io.h"
#include "engine/core/scene_manager.h"
#include "engine/draw/renderer.h"
#include "engine/ui/text_render.h"
#include "platform/scene.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The camera shows 2 x 5 world units across the height: pixels per unit.
constexpr float kScreenPerUnit = kHeight / 10.0f;
// Sprites are made at 200 pixels of their picture per unit (their sprite files).
constexpr float kArtPerUnit = 200.0f;

[[noreturn]] void sdlFailed(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

struct TextureFree {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureFree>;

SDL_FPoint toScreen(float x, float y) {
    return {kWidth / 2.0f + x * kScreenPerUnit, kHeight / 2.0f - y * kScreenPerUnit};
}

// Triangles of a line of `width` world units through `points`; with a dash
// length, only the dashes (dash, gap, dash ...) along the whole line.
void addLine(std::vector<SDL_Vertex>& out, const json& points, float width, SDL_Color color,
             float dash, float gap) {
    bool inDash = true;      // the pattern starts with a dash
    float remaining = dash;  // of the current dash or gap
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float ax = points[i - 1][0].get<float>();
        const float ay = points[i - 1][1].get<float>();
        const float bx = points[i][0].get<float>();
        const float by = points[i][1].get<float>();
        const float length = std::hypot(bx - ax, by - ay);
        if (length <= 0.0f) {
            continue;
        }
        const float nx = -(by - ay) / length * width / 2.0f;
        const float ny = (bx - ax) / length * width / 2.0f;
        const auto piece = [&](float from, float to) {
            const float fx = ax + (bx - ax) * from / length;
            const float fy = ay + (by - ay) * from / length;
            const float tx = ax + (bx - ax) * to / length;
            const float ty = ay + (by - ay) * to / length;
            const SDL_FPoint corners[4] = {toScreen(fx + nx, fy + ny), toScreen(fx - nx, fy - ny),
                                           toScreen(tx - nx, ty - ny), toScreen(tx + nx, ty + ny)};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                out.push_back({corners[k], color, {0.0f, 0.0f}});
            }
        };
        if (dash <= 0.0f) {
            piece(0.0f, length);
            continue;
        }
        for (float at = 0.0f; at < length;) {
            const float step = std::min(remaining, length - at);
            if (inDash) {
                piece(at, at + step);
            }
            at += step;
            remaining -= step;
            if (remaining <= 1e-6f) {
                inDash = !inDash;
                remaining = inDash ? dash : gap;
            }
        }
    }
}

SDL_Color colorOf(const std::string& hex) {
    const unsigned long v = std::strtoul(hex.c_str() + 1, nullptr, 16);
    return {static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 255};
}

// The minimal program: its own window and renderer, everything made once.
class MinimalProgram {
public:
    MinimalProgram(const fs::path& content, const json& scene) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            sdlFailed("SDL_Init");
        }
        window_ =
            SDL_CreateWindow("floor", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        renderer_ = window_
                        ? SDL_CreateRenderer(window_, -1,
                                             SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                        : nullptr;
        if (!renderer_) {
            sdlFailed("SDL_CreateRenderer");
        }
        frame_ = target(kWidth, kHeight);
        sun_ = image(content / "art/sun.png");
        cloud_ = image(content / "art/cloud.png");
        flower_ = image(content / "art/flower.png");
        picture_ = image(content / "art/picture.png");
        mask_ = cutMask(content / "art/rubbed.png", 0.5f);
        // The mask writes the frame's alpha and leaves its colour; the
        // picture goes where that alpha is, the cover where it is not.
        maskToAlpha_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE,
                                                  SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                  SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD);
        inside_ = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_DST_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
        outside_ = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA, SDL_BLENDFACTOR_DST_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
        SDL_SetTextureBlendMode(mask_.get(), maskToAlpha_);
        for (const json& object : scene["objects"]) {
            for (const json& c : object.value("components", json::array())) {
                if (c["kind"] == "PolylineRenderer") {
                    const json& f = c["fields"];
                    addLine(f.value("sortingOrder", 0) == 0 ? under_ : over_, f["points"],
                            f["width"].get<float>(), colorOf(f["color"]),
                            f.value("dashLength", 0.0f), f.value("gapLength", 0.0f));
                }
            }
        }
        ft::engine::TextRasteriser text;
        ft::engine::TextStyle style;
        style.size = 34;
        style.color = {0x3A / 255.0f, 0x3F / 255.0f, 0x6B / 255.0f, 1.0f};
        for (const char* label : {"ภาษาไทย", "English", "中文"}) {
            labels_.push_back(labelTexture(*text.render(label, style)));
        }
        pixels_.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
    }
    ~MinimalProgram() {
        labels_.clear();
        for (TexturePtr* t : {&frame_, &sun_, &cloud_, &flower_, &picture_, &mask_}) {
            t->reset();
        }
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    MinimalProgram(const MinimalProgram&) = delete;
    MinimalProgram& operator=(const MinimalProgram&) = delete;

    // Whether the masked picture (the picture and its cover) is drawn.
    bool withPicture = true;

    void drawAndRead() {
        SDL_SetRenderTarget(renderer_, frame_.get());
        SDL_SetRenderDrawColor(renderer_, 0xFF, 0xF4, 0xDC, 255);
        SDL_RenderClear(renderer_);
        sprite(sun_.get(), -6.6f, 3.1f, 1.0f);
        sprite(flower_.get(), 7.2f, -3.6f, 1.0f);
        lines(under_);
        sprite(cloud_.get(), -3.4f, 3.5f, 1.0f);
        lines(over_);
        if (withPicture) {
            sprite(mask_.get(), 3.2f, 0.6f, 1.5f);
            SDL_SetTextureBlendMode(picture_.get(), inside_);
            SDL_SetTextureColorMod(picture_.get(), 255, 255, 255);
            sprite(picture_.get(), 3.2f, 0.6f, 1.5f);
            SDL_SetTextureBlendMode(picture_.get(), outside_);
            SDL_SetTextureColorMod(picture_.get(), 209, 204, 199);  // the cover's tint
            sprite(picture_.get(), 3.2f, 0.6f, 1.5f);
        }
        // The interface: the panel in the top-right corner and its labels.
        const SDL_Rect panel{kWidth - 24 - 660, 24, 660, 72};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 191);
        SDL_RenderFillRect(renderer_, &panel);
        for (std::size_t i = 0; i < labels_.size(); ++i) {
            int w = 0;
            int h = 0;
            SDL_QueryTexture(labels_[i].get(), nullptr, nullptr, &w, &h);
            const int cell = panel.x + static_cast<int>(i) * panel.w / 3;
            const SDL_Rect at{cell + (panel.w / 3 - w) / 2, panel.y + (panel.h - h) / 2, w, h};
            SDL_RenderCopy(renderer_, labels_[i].get(), nullptr, &at);
        }
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data(),
                                 kWidth * 4) != 0) {
            sdlFailed("SDL_RenderReadPixels");
        }
        SDL_SetRenderTarget(renderer_, nullptr);
        benchmark::DoNotOptimize(pixels_.data());
    }

private:
    TexturePtr target(int w, int h) {
        TexturePtr t(
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h));
        if (!t) {
            sdlFailed("SDL_CreateTexture");
        }
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        return t;
    }
    TexturePtr image(const fs::path& file) {
        SDL_Surface* surface = IMG_Load(file.c_str());
        if (!surface) {
            sdlFailed("IMG_Load");
        }
        TexturePtr t(SDL_CreateTextureFromSurface(renderer_, surface));
        SDL_FreeSurface(surface);
        if (!t) {
            sdlFailed("SDL_CreateTextureFromSurface");
        }
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        return t;
    }
    // The mask as drawn: alpha 255 where the picture's alpha reaches the
    // cutoff, 0 elsewhere.
    TexturePtr cutMask(const fs::path& file, float cutoff) {
        SDL_Surface* loaded = IMG_Load(file.c_str());
        SDL_Surface* rgba =
            loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        SDL_FreeSurface(loaded);
        if (!rgba) {
            sdlFailed("IMG_Load");
        }
        auto* bytes = static_cast<Uint8*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y) {
            for (int x = 0; x < rgba->w; ++x) {
                Uint8& a = bytes[y * rgba->pitch + x * 4 + 3];
                a = a >= cutoff * 255.0f ? 255 : 0;
            }
        }
        TexturePtr t(SDL_CreateTextureFromSurface(renderer_, rgba));
        SDL_FreeSurface(rgba);
        if (!t) {
            sdlFailed("SDL_CreateTextureFromSurface");
        }
        return t;
    }
    TexturePtr labelTexture(const ft::engine::TextImage& label) {
        TexturePtr t(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       label.width, label.height));
        if (!t) {
            sdlFailed("SDL_CreateTexture");
        }
        // The label's rows are bottom first; the texture's top first.
        std::vector<Uint8> rows(label.rgba.size());
        const std::size_t pitch = static_cast<std::size_t>(label.width) * 4;
        for (int y = 0; y < label.height; ++y) {
            std::copy_n(label.rgba.begin() + static_cast<std::ptrdiff_t>(y * pitch), pitch,
                        rows.begin() + static_cast<std::ptrdiff_t>((label.height - 1 - y) * pitch));
        }
        SDL_UpdateTexture(t.get(), nullptr, rows.data(), static_cast<int>(pitch));
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        return t;
    }
    void sprite(SDL_Texture* texture, float x, float y, float scale) {
        int w = 0;
        int h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        const float size = kScreenPerUnit / kArtPerUnit * scale;
        const float sw = static_cast<float>(w) * size;
        const float sh = static_cast<float>(h) * size;
        const SDL_FPoint centre = toScreen(x, y);
        const SDL_FRect at{centre.x - sw / 2.0f, centre.y - sh / 2.0f, sw, sh};
        SDL_RenderCopyF(renderer_, texture, nullptr, &at);
    }
    void lines(const std::vector<SDL_Vertex>& triangles) {
        SDL_RenderGeometry(renderer_, nullptr, triangles.data(), static_cast<int>(triangles.size()),
                           nullptr, 0);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    TexturePtr frame_, sun_, cloud_, flower_, picture_, mask_;
    std::vector<TexturePtr> labels_;
    SDL_BlendMode maskToAlpha_ = SDL_BLENDMODE_NONE;
    SDL_BlendMode inside_ = SDL_BLENDMODE_NONE;
    SDL_BlendMode outside_ = SDL_BLENDMODE_NONE;
    std::vector<SDL_Vertex> under_;  // lines of sorting order 0
    std::vector<SDL_Vertex> over_;   // and 1
    std::vector<Uint8> pixels_;
};

// Argument 1: the whole example. Argument 0, for context: both without the
// masked picture, which says how much of the difference the masking makes.
void BM_DrawingExampleFrame(benchmark::State& state) {
    const bool withPicture = state.range(0) == 1;
    const fs::path content = fs::path(FT_SOURCE_DIR) / "content";
    const json scene = json::parse(ft::engine::readBoundedFile(
        content / "scenes" / "DrawingExample.json", std::uintmax_t{1} << 24));
    MinimalProgram floor(content, scene);
    floor.withPicture = withPicture;

    ft::engine::EngineConfig config;
    config.contentDir = content;
    config.screenWidth = kWidth;
    config.screenHeight = kHeight;
    ft::engine::Engine engine(config);
    if (!engine.sceneManager().loadNow("DrawingExample")) {
        throw std::runtime_error("the drawing example did not load");
    }
    if (!withPicture) {
        ft::Scene* example = ft::scenes::loaded().front();
        example->find("Picture")->setActive(false);
    }
    engine.runFrames(2);
    std::vector<std::uint8_t> pixels;
    const auto drawn = [&] {
        if (!ft::engine::readFrame(engine, pixels)) {
            throw std::runtime_error("the frame was not drawn");
        }
    };
    drawn();
    floor.drawAndRead();
    ft::bench::measurePaired(
        state, 1.5, [&] { floor.drawAndRead(); }, drawn);
}
BENCHMARK(BM_DrawingExampleFrame)
    ->ArgName("masked_picture")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
