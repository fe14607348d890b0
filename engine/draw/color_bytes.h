// Colour channels as the game reads them (0..1 floats) and the bytes of
// RGBA8 texels and pixels. Out-of-range values and NaN clamp, so a stray
// colour never wraps round into another.
#pragma once

#include <cmath>
#include <cstdint>

namespace ft::engine {

// The nearest byte, halves rounded up (what std::lround gives), out-of-range
// values and NaN clamped; written without branches or library calls so loops
// over pictures become vector code (x - trunc(x) is exact for 0 <= x <= 255).
inline std::uint8_t channelToByte(float channel) {
    float x = channel * 255.0f;
    x = x > 0.0f ? x : 0.0f;  // also NaN
    x = x < 255.0f ? x : 255.0f;
    const int whole = static_cast<int>(x);
    return static_cast<std::uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

inline float byteToChannel(std::uint8_t byte) {
    return static_cast<float>(byte) / 255.0f;
}

}  // namespace ft::engine
