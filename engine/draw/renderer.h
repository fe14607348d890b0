// Drawing the frame as the player sees it, and screenshots of it.
//
// The drawing service attaches itself to every engine and draws at the end
// of the frame (Hook::EndOfFrame): into a window when the engine presents
// one, otherwise (headless) only on frames a screenshot is due. Drawing goes
// through SDL's renderer on OpenGL (EGL on llvmpipe when there is no
// display), falling back to the software renderer with one warning.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/texture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace ft {
class GameObject;
}  // namespace ft

namespace ft::engine {

class Engine;

// Where a sprite lands in the world: the rectangle it covers and whether it
// is mirrored (a negative world scale). Shared by the renderers, the masks
// and the drawing.
struct SpritePlacement {
    Rect world;  // x, y is the lower-left corner
    bool flipX = false;
    bool flipY = false;
};
SpritePlacement placeSprite(const Sprite& sprite, Vec3 position, Vec3 scale);

// The texel of `sprite`'s texture under a world point of its placement, as
// (x, y) texel indices; false when the point is outside the placement.
bool texelAt(const Sprite& sprite, const SpritePlacement& placement, Vec2 world, int& texelX,
             int& texelY);

// Draws the world of the loaded scenes through the main camera onto one SDL
// renderer's current target: sprites (masked or not) and polylines in draw
// order. Keeps what it uploaded (textures by version, the layers and masks of
// masked sprites) from frame to frame; destroy it before its renderer.
class WorldPainter {
public:
    // `customBlend`: the renderer takes composed blend modes (OpenGL does,
    // the software renderer does not; masks are then applied on the CPU).
    WorldPainter(SDL_Renderer* renderer, bool customBlend);
    ~WorldPainter();
    WorldPainter(const WorldPainter&) = delete;
    WorldPainter& operator=(const WorldPainter&) = delete;

    // Clears to the main camera's background (black without a camera) and
    // draws the world; false (with one logged error) when SDL fails.
    bool draw(int screenW, int screenH);

    // A key of what draw() would put on a screen of that size now: equal
    // keys, equal pictures (see picture_key.h). Draws and uploads nothing.
    std::uint64_t key(int screenW, int screenH);

    // The renderer's copy of `texture`, brought up to date: only the rows
    // that changed since the last upload go up. Throws std::runtime_error
    // when SDL fails.
    SDL_Texture* upload(Texture& texture);

    struct State;

private:
    std::unique_ptr<State> state_;
};

// What each frame draws over the world: the interface. The interface wing,
// above drawing in the order of wings (docs/engine.md), sets it as it
// attaches to an engine (FrameOrder::InterfaceDrawing), so drawing calls it
// without including the interface. Without one the frame is the world alone.
struct OverlayPass {
    // Draws on `renderer`'s current target, whose output is screenW x screenH pixels.
    void (*draw)(SDL_Renderer* renderer, int screenW, int screenH) = nullptr;
    // Lets go of what it keeps for `renderer`, before that renderer is destroyed.
    void (*release)(SDL_Renderer* renderer) = nullptr;
    // A key of what `draw` would draw now (see picture_key.h); without one a
    // window presents every frame.
    std::uint64_t (*key)(int screenW, int screenH) = nullptr;
};
void setOverlayPass(Engine& engine, OverlayPass pass);

// Draws the current frame (world, then interface) and writes it as a PNG of
// exactly the screen size. Logs an error and returns false when drawing or
// writing fails.
bool saveScreenshot(Engine& engine, const std::filesystem::path& png);

// Draws the current frame as a screenshot would and reads it into `rgba`
// (RGBA8, top row first, the screen's size; alpha as drawn), without
// writing a file. Logs an error and returns false when drawing fails.
bool readFrame(Engine& engine, std::vector<std::uint8_t>& rgba);

// Screenshots the runner asks for, kept per engine: one of frame N (drawn
// at the end of that frame), one at exit (drawn by finishScreenshots).
void requestScreenshotAt(Engine& engine, long long frame, const std::filesystem::path& png);
void requestScreenshotAtExit(Engine& engine, const std::filesystem::path& png);
// At the end of a run: writes the exit screenshot if one was asked for and
// logs an error for each requested frame the run never reached. False when
// any requested screenshot is missing.
bool finishScreenshots(Engine& engine);

// Opens a visible window of the screen size now, with SDL window flags
// `windowFlags` added (resizable, full screen), and presents every frame in
// it from then on, waiting for the display's refresh (the windowed game).
// Returns the window (the drawing service owns it until the engine shuts
// down), or nullptr after a logged error. Without it the engine draws only
// for screenshots.
// The OpenGL context of this engine's renderer, made current; the renderer
// is made now if need be (a hidden window when there is none). nullptr when
// the renderer has no OpenGL context (the software renderer) or after a
// logged error. Kernels on the GPU run on it.
void* activateRendererContext(Engine& engine);

SDL_Window* presentInWindow(Engine& engine, const std::string& title, std::uint32_t windowFlags);

// A window presents a frame only when its picture differs from the one the
// window shows (see picture_key.h). repaintWindow makes the next frame draw
// and present anyway: the window was exposed or resized and its pixels may
// be gone.
void repaintWindow(Engine& engine);

// How many frames of a window run were presented, and how many kept the
// picture already shown.
struct WindowFrames {
    long long presented = 0;
    long long kept = 0;
};
WindowFrames windowFrames(Engine& engine);

}  // namespace ft::engine
