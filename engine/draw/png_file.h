// Reading PNG pictures: the size from the header before anything is
// decoded, then the pixels through libpng with its messages in the log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ft::engine {

// The largest picture read: 8192 pixels a side and 2^25 pixels (8192 x 4096,
// 128 MiB as RGBA). The largest shipped picture is 2560 x 1920 (4.9 million
// pixels) and its widest 2745; the renderer takes textures to 16384 a side.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 1LL << 25;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Whether `bytes` start with the PNG signature.
bool isPng(std::string_view bytes);

// The size the header (signature and IHDR chunk) of `bytes` gives. Throws
// AssetError naming `name` when they are not a PNG header or the size is
// zero or beyond the bounds above.
PictureSize pngSize(std::string_view bytes, std::string_view name);

// Decodes the PNG `bytes` to RGBA8 rows, the bottom row first, into `rgba`.
// The size is checked first; a damaged file is an AssetError naming `name`
// with libpng's reason, and libpng's first warning of the picture, if any,
// is logged as one warning line.
PictureSize decodePng(std::string_view bytes, std::string_view name,
                      std::vector<std::uint8_t>& rgba);

}  // namespace ft::engine
