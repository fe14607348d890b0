// RGBA8 bytes read as the game reads them, channel c as c / 255: what the
// error sum over colours is checked against.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace ft::test {

inline std::vector<Color> coloursOf(const std::vector<std::uint8_t>& bytes) {
    std::vector<Color> out(bytes.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = {static_cast<float>(bytes[i * 4]) / 255.0f,
                  static_cast<float>(bytes[i * 4 + 1]) / 255.0f,
                  static_cast<float>(bytes[i * 4 + 2]) / 255.0f,
                  static_cast<float>(bytes[i * 4 + 3]) / 255.0f};
    }
    return out;
}

}  // namespace ft::test
