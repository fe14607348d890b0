// Render targets: RGBA8 surfaces that kernels write texel by texel and that
// the game copies and reads back into textures. Every texel of a new target
// is zero.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ref.h"
#include "platform/texture.h"

namespace ft {

class Scene;

enum class ColorFormat { ARGB32, Default };

class RenderTarget : public Trackable {
public:
    // A target kept by `owner`; allocate it with create() before use.
    static Ref<RenderTarget> make(Scene& owner, int width, int height, int depthBits,
                                  ColorFormat format);
    RenderTarget(int width, int height, int depthBits, ColorFormat format);
    std::string describe() const override { return "render target"; }

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    ColorFormat format() const { return format_; }
    bool enableRandomWrite = false;

    // Allocates the texels (all zero). Idempotent.
    void create();
    bool isCreated() const { return !texels_.empty() || width_ * height_ == 0; }

    // RGBA8, row 0 first (bottom row); allocated on first use.
    std::vector<std::uint8_t>& texels();
    const std::vector<std::uint8_t>& texels() const;

    // The target pixel reads take their texels from; nullptr is the screen.
    static RenderTarget* active();
    static void setActive(RenderTarget* target);

    // Copies every texel; targets of different sizes are scaled by nearest texel.
    static void blit(const RenderTarget& source, RenderTarget& destination);

private:
    int width_;
    int height_;
    int depthBits_;
    ColorFormat format_;
    mutable std::vector<std::uint8_t> texels_;
};

// Reads the rectangle (x, y, w, h) of the active render target into
// `destination` at (destX, destY) (its CPU copy; apply() uploads it). Parts
// that fall outside either side are skipped. Throws MissingReferenceError
// when no render target is active (reading the screen is not supported).
void readPixels(Texture& destination, Rect source, int destX, int destY);

}  // namespace ft
