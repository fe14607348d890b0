// The drawing service: one SDL window and renderer per engine, made on the
// first frame that needs drawing; the frame drawn into a target of exactly
// the screen size (world, then interface), presented in the window or read
// back for screenshots.
#include "engine/draw/renderer.h"
#include "engine/core/excerpt.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/file_io.h"
#include "engine/draw/gpu_kernels.h"
#include "engine/draw/picture_key.h"
#include "engine/draw/png_encode.h"
#include "engine/draw/window_icon.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

namespace fs = std::filesystem;

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// The software renderer is a last resort; say so once per process.
bool warnedSoftware = false;

int driverIndex(const char* name) {
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// Starts SDL video (and its OpenGL library) once for the process and leaves
// them loaded: unloading Mesa's driver leaks a little every time (sanitizer
// builds report it), and bringing EGL up again costs every later engine tens
// of milliseconds. The first engine to draw picks the driver: offscreen for a
// headless one, unless the caller set SDL_VIDEODRIVER.
bool startVideo(bool headless) {
    static std::mutex mutex;
    static bool started = false;
    std::lock_guard lock(mutex);
    if (started) {
        return true;
    }
    if (headless && !std::getenv("SDL_VIDEODRIVER")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(std::string("cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    // Windows load the OpenGL library and the last one to go unloads it;
    // holding one load of our own keeps it (and Mesa's driver) in place.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        log::warning(std::string("cannot load OpenGL: ") + SDL_GetError());
    }
    started = true;
    return true;
}

struct ScreenshotRequest {
    long long frame;
    fs::path file;
    bool done = false;
};

// Per engine: the SDL device, the frame target, what the runner asked for.
class Drawing {
public:
    Drawing() = default;
    ~Drawing() { release(); }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    // Draws the frame into the frame target; false after a logged error.
    bool drawFrame(Engine& engine);
    bool save(Engine& engine, const fs::path& png);
    bool read(Engine& engine, std::vector<std::uint8_t>& rgba);
    void endOfFrame(Engine& engine);
    void release();

    std::vector<ScreenshotRequest> requests;
    std::optional<fs::path> atExit;
    bool ok = true;
    bool window = false;
    // The key of the picture the window shows (valid once `presented`), and
    // whether the window must be drawn again anyway (exposed, resized).
    bool presented = false;
    bool repaint = false;
    std::uint64_t presentedKey = 0;
    long long framesPresented = 0;
    long long framesKept = 0;
    std::string title = "Fingertrail";
    Uint32 windowFlags = 0;  // added to the shown window's (resizable, full screen)
    OverlayPass overlay;     // the interface, drawn over the world

    // Makes the window and its renderer now; the window, or nullptr after a
    // logged error.
    SDL_Window* openWindow(Engine& engine);
    // The renderer's OpenGL context made current (the device made first if
    // need be), or nullptr when the renderer has none.
    void* activateContext(Engine& engine);

private:
    bool ensureDevice(int width, int height);

    bool videoUp_ = false;
    bool failed_ = false;  // the device could not be made: do not retry every frame
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> frame_;
    std::unique_ptr<WorldPainter> painter_;
    int width_ = 0;
    int height_ = 0;
};

bool Drawing::ensureDevice(int width, int height) {
    if (failed_) {
        return false;
    }
    if (!videoUp_) {
        if (!startVideo(!window)) {
            failed_ = true;
            return false;
        }
        videoUp_ = true;
    }
    if (!renderer_) {
        const Uint32 shown =
            window ? Uint32{SDL_WINDOW_SHOWN} | windowFlags : Uint32{SDL_WINDOW_HIDDEN};
        // A shown window waits for the display's refresh; a hidden one never
        // presents, so it has nothing to wait for.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, window ? "1" : "0");
        const Uint32 vsync = window ? Uint32{SDL_RENDERER_PRESENTVSYNC} : Uint32{0};
        // SDL_RENDER_DRIVER, when set, picks the renderer (SDL reads it);
        // "software" skips OpenGL altogether.
        const char* wanted = std::getenv("SDL_RENDER_DRIVER");
        const bool softwareWanted = wanted && SDL_strcasecmp(wanted, "software") == 0;
        std::string why = "the software renderer was asked for";
        if (!softwareWanted) {
            window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, width, height,
                                           shown | SDL_WINDOW_OPENGL));
            const Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync;
            if (window_ && wanted && *wanted) {
                renderer_.reset(SDL_CreateRenderer(window_.get(), -1, flags));
            }
            for (const char* driver : {"opengl", "opengles2"}) {
                const int index = driverIndex(driver);
                if (window_ && !renderer_ && index >= 0) {
                    renderer_.reset(SDL_CreateRenderer(window_.get(), index, flags));
                }
            }
            why = SDL_GetError();
        }
        if (!renderer_) {
            // The software renderer needs no OpenGL window.
            window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, width, height, shown));
            if (window_) {
                renderer_.reset(SDL_CreateRenderer(
                    window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE | vsync));
            }
            if (!renderer_) {
                log::error(std::string("cannot make a renderer: ") + SDL_GetError());
                window_.reset();
                failed_ = true;
                return false;
            }
            if (!softwareWanted && !warnedSoftware) {
                warnedSoftware = true;
                log::warning("no OpenGL renderer (" + why +
                             "); drawing with SDL's software renderer, which is slow");
            }
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer_.get(), &info);
        const bool synced = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        log::info(std::string("drawing with SDL's ") + info.name + " renderer" +
                  (window ? (synced ? " in a window, vsync on" : " in a window, no vsync") : ""));
        // Composed blend modes let masks be applied on the GPU; without them
        // (the software renderer) masks are applied on the CPU.
        std::unique_ptr<SDL_Texture, TextureDeleter> probe(SDL_CreateTexture(
            renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1));
        const SDL_BlendMode composed = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        const bool customBlend = probe && SDL_SetTextureBlendMode(probe.get(), composed) == 0;
        painter_ = std::make_unique<WorldPainter>(renderer_.get(), customBlend);
    }
    if (!frame_ || width_ != width || height_ != height) {
        frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_TARGET, width, height));
        if (!frame_) {
            log::error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                       " frame: " + SDL_GetError());
            return false;
        }
        // The frame is shown opaque, in a window as in a screenshot: its alpha
        // channel is scratch for masked drawing.
        SDL_SetTextureBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
        width_ = width;
        height_ = height;
        // A hidden window only carries the renderer: keep it the frame's
        // size. A shown one has the size its user gave it, and the screen
        // follows the window, not the other way round.
        if (window_ && !window) {
            SDL_SetWindowSize(window_.get(), width, height);
        }
    }
    return true;
}

bool Drawing::drawFrame(Engine& engine) {
    const int width = engine.config().screenWidth;
    const int height = engine.config().screenHeight;
    if (!ensureDevice(width, height)) {
        return false;
    }
    if (SDL_SetRenderTarget(renderer_.get(), frame_.get()) != 0) {
        log::error(std::string("cannot draw into the frame: ") + SDL_GetError());
        return false;
    }
    const bool drawn = painter_->draw(width, height);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    if (overlay.draw) {
        overlay.draw(renderer_.get(), width, height);
    }
    return drawn;
}

bool Drawing::read(Engine& engine, std::vector<std::uint8_t>& rgba) {
    if (!drawFrame(engine)) {
        return false;
    }
    rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    // The frame target is still current: read it, top row first.
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                             width_ * 4) != 0) {
        log::error(std::string("cannot read the frame back: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool Drawing::save(Engine& engine, const fs::path& png) {
    std::vector<std::uint8_t> rgba;
    if (!read(engine, rgba)) {
        return false;
    }
    // The player sees an opaque screen, whatever alpha the frame holds.
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        rgba.data(), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        log::error(std::string("cannot make a screenshot surface: ") + SDL_GetError());
        return false;
    }
    std::error_code ec;
    if (png.has_parent_path()) {
        fs::create_directories(png.parent_path(), ec);
    }
    try {
        writeFileSafely(png, encodePng(surface.get()));
    } catch (const std::exception& e) {
        log::error("cannot write the screenshot " + engine::excerptPath(png.string()) + ": " +
                   e.what());
        return false;
    }
    return true;
}

void Drawing::endOfFrame(Engine& engine) {
    bool drawn = false;
    for (ScreenshotRequest& r : requests) {
        if (r.done || r.frame != engine.frame()) {
            continue;
        }
        r.done = true;
        if (save(engine, r.file)) {
            drawn = true;
            log::info("screenshot of frame " + std::to_string(r.frame) + " written to " +
                      r.file.string());
        } else {
            ok = false;
        }
    }
    if (!window) {
        return;  // headless: nothing to show
    }
    // A window shows the last frame presented until another is: a frame
    // that would look the same is neither drawn nor presented.
    const int width = engine.config().screenWidth;
    const int height = engine.config().screenHeight;
    PictureKey key;
    key.add(painter_ ? painter_->key(width, height) : 0);
    const bool keyed = !overlay.draw || overlay.key;
    key.add(overlay.key ? overlay.key(width, height) : 0);
    if (presented && keyed && !repaint && key.value() == presentedKey) {
        ++framesKept;
        return;
    }
    if (!drawn && !drawFrame(engine)) {
        presented = false;
        return;
    }
    presented = true;
    repaint = false;
    presentedKey = key.value();
    ++framesPresented;
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
}

SDL_Window* Drawing::openWindow(Engine& engine) {
    window = true;
    if (!ensureDevice(engine.config().screenWidth, engine.config().screenHeight)) {
        return nullptr;
    }
    setWindowIcon(window_.get(), engine.config().contentDir / kWindowIconFile);
    return window_.get();
}

void* Drawing::activateContext(Engine& engine) {
    if (!ensureDevice(engine.config().screenWidth, engine.config().screenHeight)) {
        return nullptr;
    }
    // What SDL queued runs first; binding one of its textures makes its
    // context current (the software renderer refuses).
    SDL_RenderFlush(renderer_.get());
    std::unique_ptr<SDL_Texture, TextureDeleter> probe(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1));
    if (!probe || SDL_GL_BindTexture(probe.get(), nullptr, nullptr) != 0) {
        return nullptr;
    }
    SDL_GL_UnbindTexture(probe.get());
    return SDL_GL_GetCurrentContext();
}

void Drawing::release() {
    if (renderer_ && overlay.release) {
        overlay.release(renderer_.get());
    }
    painter_.reset();
    frame_.reset();
    renderer_.reset();
    window_.reset();
    videoUp_ = false;  // SDL video itself stays up: see startVideo()
}

[[maybe_unused]] const bool attached = registerPlugin(FrameOrder::Drawing, [](Engine& engine) {
    engine.addHook(Hook::EndOfFrame, [&engine] { engine.service<Drawing>().endOfFrame(engine); });
    // The SDL objects go while the interface's state still exists.
    engine.addShutdown([&engine] {
        releaseGpuKernels(engine);
        engine.service<Drawing>().release();
    });
});

bool isCurrent(Engine& engine) {
    if (Engine::currentOrNull() != &engine) {
        log::error("drawing needs the engine it draws to be the current one");
        return false;
    }
    return true;
}

}  // namespace

void setOverlayPass(Engine& engine, OverlayPass pass) {
    engine.service<Drawing>().overlay = pass;
}

bool saveScreenshot(Engine& engine, const fs::path& png) {
    return isCurrent(engine) && engine.service<Drawing>().save(engine, png);
}

bool readFrame(Engine& engine, std::vector<std::uint8_t>& rgba) {
    return isCurrent(engine) && engine.service<Drawing>().read(engine, rgba);
}

void requestScreenshotAt(Engine& engine, long long frame, const fs::path& png) {
    engine.service<Drawing>().requests.push_back({frame, png});
}

void requestScreenshotAtExit(Engine& engine, const fs::path& png) {
    engine.service<Drawing>().atExit = png;
}

bool finishScreenshots(Engine& engine) {
    Drawing& d = engine.service<Drawing>();
    for (ScreenshotRequest& r : d.requests) {
        if (!r.done) {
            r.done = true;
            d.ok = false;
            log::error("no screenshot of frame " + std::to_string(r.frame) + " (" +
                       engine::excerptPath(r.file.string()) + "): the run ended after frame " +
                       std::to_string(engine.frame()));
        }
    }
    if (d.atExit) {
        const fs::path file = *d.atExit;
        d.atExit.reset();
        if (isCurrent(engine) && d.save(engine, file)) {
            log::info("screenshot at exit written to " + engine::excerptPath(file.string()));
        } else {
            d.ok = false;
        }
    }
    return d.ok;
}

void* activateRendererContext(Engine& engine) {
    return isCurrent(engine) ? engine.service<Drawing>().activateContext(engine) : nullptr;
}

void repaintWindow(Engine& engine) {
    engine.service<Drawing>().repaint = true;
}

WindowFrames windowFrames(Engine& engine) {
    const Drawing& d = engine.service<Drawing>();
    return {d.framesPresented, d.framesKept};
}

SDL_Window* presentInWindow(Engine& engine, const std::string& title, std::uint32_t windowFlags) {
    Drawing& d = engine.service<Drawing>();
    d.title = title;
    d.windowFlags = windowFlags;
    return d.openWindow(engine);
}

}  // namespace ft::engine
