// Masked sprites in one pass: a shader of our own on the OpenGL context of
// SDL's "opengl" renderer samples the sprite and each mask's cut texture
// (alpha already 0 or 255 at the mask's cutoff) under every pixel, and
// blends the sprite by its alpha times the masks' coverage, as SDL's own
// blending would draw it unmasked. Everything it changes on SDL's context
// goes back as it was before SDL draws again.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

namespace ft::engine {

// A texture as SDL draws it: the texels it takes, the SDL pixel rectangle it
// lands on, and how it is mirrored (SDL_FLIP_VERTICAL puts texel row 0 at
// the bottom).
struct ScreenQuad {
    SDL_Texture* texture = nullptr;
    SDL_Rect source{};
    SDL_FRect dest{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
};

class MaskedSpriteShader {
public:
    // At most this many masks in one pass; more are drawn the other way.
    static constexpr int kMaxMasks = 4;

    explicit MaskedSpriteShader(SDL_Renderer* renderer);
    ~MaskedSpriteShader();
    MaskedSpriteShader(const MaskedSpriteShader&) = delete;
    MaskedSpriteShader& operator=(const MaskedSpriteShader&) = delete;

    // Draws `sprite` tinted by `tint` (bytes, as SDL's colour and alpha
    // mods) where the masks cover it (`inside`) or where none does. False,
    // with nothing drawn, when this renderer cannot (not SDL's "opengl"
    // renderer, no shader, too many masks): said once in the log, and the
    // caller draws it another way.
    bool draw(const ScreenQuad& sprite, const SDL_Color& tint, const std::vector<ScreenQuad>& masks,
              bool inside);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace ft::engine
