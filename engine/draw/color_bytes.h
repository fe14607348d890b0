// Colour channels as the game reads them (0..1 floats) and the bytes of
// RGBA8 texels and pixels. Out-of-range values and NaN clamp, so a stray
// colour never wraps round into another.
#pragma once

#include <cmath>
#include <cstdint>

namespace ft::engine {

inline std::uint8_t channelToByte(float channel) {
    if (!(channel > 0.0f)) {  // also NaN
        return 0;
    }
    if (channel >= 1.0f) {
        return 255;
    }
    return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
}

inline float byteToChannel(std::uint8_t byte) {
    return static_cast<float>(byte) / 255.0f;
}

}  // namespace ft::engine
