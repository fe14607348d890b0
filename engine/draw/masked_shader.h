// Masked sprites in one pass: a shader of our own on the OpenGL context of
// SDL's "opengl" renderer samples the sprite and each mask's coverage (its
// alpha cut to 0 or 255 at the mask's cutoff, one byte a texel) under every
// pixel, and blends the sprite where the masks let it through, as SDL's own
// blending would draw it unmasked. Everything it changes on SDL's context
// goes back as it was before SDL draws again.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ft::engine {

// A mask's coverage as the shader reads it: a one-byte-a-texel texture of
// the shader's own (a fetch of one byte costs a software rasteriser less
// than one of four), with a transparent frame one texel wide around the
// mask's texels, so reads off the mask's edges need no test. Made and kept
// up to date by MaskedSpriteShader::updateCoverage; its texture goes with it.
class MaskCoverage {
public:
    MaskCoverage() = default;
    ~MaskCoverage();
    MaskCoverage(const MaskCoverage&) = delete;
    MaskCoverage& operator=(const MaskCoverage&) = delete;

private:
    friend class MaskedSpriteShader;
    GLuint name_ = 0;
    int width_ = 0;  // the mask's texels, the frame not counted
    int height_ = 0;
    SDL_GLContext context_ = nullptr;
    decltype(&glDeleteTextures) deleteTextures_ = nullptr;
};

// A texture as SDL draws it: the texels it takes, the SDL pixel rectangle it
// lands on, and how it is mirrored (SDL_FLIP_VERTICAL puts texel row 0 at
// the bottom).
struct ScreenQuad {
    SDL_Texture* texture = nullptr;
    SDL_Rect source{};
    SDL_FRect dest{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    // Masks: the coverage the shader reads (the texture is for other ways).
    const MaskCoverage* coverage = nullptr;
};

class MaskedSpriteShader {
public:
    // At most this many masks in one pass; more are drawn the other way.
    static constexpr int kMaxMasks = 4;

    explicit MaskedSpriteShader(SDL_Renderer* renderer);
    ~MaskedSpriteShader();
    MaskedSpriteShader(const MaskedSpriteShader&) = delete;
    MaskedSpriteShader& operator=(const MaskedSpriteShader&) = delete;

    // Whether this renderer draws with the shader (SDL's "opengl" renderer
    // with GLSL 1.30): decided on the first ask and said once in the log.
    bool usable();

    // Puts the cut of rows [low, high) of a width x height mask into
    // `coverage` (made when missing or of another size; rows of a new one
    // that are not given stay transparent). `rows` holds those rows as RGBA8
    // bytes, alpha 0 or 255. False when the shader is not usable.
    bool updateCoverage(std::unique_ptr<MaskCoverage>& coverage, int width, int height, int low,
                        int high, const std::uint8_t* rows);

    // Draws `sprite` tinted by `tint` (bytes, as SDL's colour and alpha
    // mods) where the masks cover it (`inside`) or where none does. False,
    // with nothing drawn, when this renderer cannot (not SDL's "opengl"
    // renderer, no shader, too many masks, a mask without coverage): the
    // caller draws it another way.
    bool draw(const ScreenQuad& sprite, const SDL_Color& tint, const std::vector<ScreenQuad>& masks,
              bool inside);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace ft::engine
