// PNG pictures encoded in memory, so that writing them to disk goes through
// the one safe file writer (no half-written screenshot on a full disk).
#pragma once

#include <string>

struct SDL_Surface;

namespace ft::engine {

// The PNG bytes of `surface`; throws std::runtime_error with SDL_image's reason.
std::string encodePng(SDL_Surface* surface);

}  // namespace ft::engine
