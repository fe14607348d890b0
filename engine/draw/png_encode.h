// PNG pictures encoded in memory, so that writing them to disk goes through
// the one safe file writer (no half-written screenshot on a full disk).
#pragma once

#include <cstdint>
#include <string>

struct SDL_Surface;

namespace ft::engine {

// The PNG bytes of `surface`; throws std::runtime_error with SDL_image's reason.
std::string encodePng(SDL_Surface* surface);

// The PNG bytes of `width` x `height` RGBA8 texels, top row first, deflated
// at zlib `level` (1 is quickest, 9 smallest): for pictures written while
// the game runs, where the frame cannot wait for the default level. Throws
// std::runtime_error with libpng's reason.
std::string encodePngRgba(const std::uint8_t* topFirst, int width, int height, int level);

}  // namespace ft::engine
