// The coverage check's roots: the single-precision length of a texel's red,
// green and blue channels read as c / 255, as the colour form of the error
// sum takes it, sixteen texels at a time or one by one, and their sum in
// double (exact for up to 2^21 roots, see error_sum.cpp). Shared by the sum
// over a read-back and by the kernel that adds up its result as it writes
// it; a file that includes it must be built without errno from sqrt and with
// no multiply and add fused into one rounding (-fno-math-errno
// -ffp-contract=off, CMakeLists.txt), or its roots are not the same ones.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace ft::scratch {

// The most roots whose partial sums are all exact, added in any order.
inline constexpr std::size_t kExactRootSums = std::size_t{1} << 21;

// c / 255 for a channel c of 0 to 255 without a division, which would keep
// the divider busy three times for every root: 1/255 is 2^-8 + 2^-16 + 2^-24
// + ..., so c * (2^-8 + 2^-16) is exact and c times the rest is a
// correction far below half a unit in the last place, never near a rounding
// boundary (c / 255 is a whole multiple of 2^-n for no n unless c is 0 or
// 255). The sum rounds once, to the correctly rounded quotient; the compiler
// checks that for every c below.
inline constexpr float kReciprocalHead = 1.0f / 256.0f + 1.0f / 65536.0f;
inline constexpr float kReciprocalTail = (1.0f / 255.0f) / 65536.0f;

constexpr bool quotientsExact() {
    for (int c = 0; c < 256; ++c) {
        const auto f = static_cast<float>(c);
        if (f * kReciprocalHead + f * kReciprocalTail != f / 255.0f) {
            return false;
        }
    }
    return true;
}
static_assert(quotientsExact(),
              "c * kReciprocalHead + c * kReciprocalTail must be c / 255 for every channel");

using Ints16 = std::int32_t __attribute__((vector_size(64)));
using Words16 = std::uint32_t __attribute__((vector_size(64)));
using Floats16 = float __attribute__((vector_size(64)));
using Doubles8 = double __attribute__((vector_size(64)));
using Doubles16 = double __attribute__((vector_size(128)));

// The root of one RGBA8 texel.
[[gnu::always_inline]] inline float rootOf(const std::uint8_t* texel) {
    const float r = static_cast<float>(texel[0]) / 255.0f;
    const float g = static_cast<float>(texel[1]) / 255.0f;
    const float b = static_cast<float>(texel[2]) / 255.0f;
    return std::sqrt((r * r + g * g) + b * b);
}

// Sixteen texels' roots added into two lanes of eight doubles, from their
// red, green and blue levels (0 to 255), one texel to a 32-bit lane.
[[gnu::always_inline]] inline void addRoots(const Ints16& red, const Ints16& green,
                                            const Ints16& blue, Doubles8& low, Doubles8& high) {
    const Floats16 cr = __builtin_convertvector(red, Floats16);
    const Floats16 cg = __builtin_convertvector(green, Floats16);
    const Floats16 cb = __builtin_convertvector(blue, Floats16);
    const Floats16 r = cr * kReciprocalHead + cr * kReciprocalTail;
    const Floats16 g = cg * kReciprocalHead + cg * kReciprocalTail;
    const Floats16 b = cb * kReciprocalHead + cb * kReciprocalTail;
    const Floats16 squares = (r * r + g * g) + b * b;
    Floats16 root;
    for (int l = 0; l < 16; ++l) {
        root[l] = std::sqrt(squares[l]);
    }
    // Widened whole: converting each half alone splits into pairs.
    const Doubles16 wide = __builtin_convertvector(root, Doubles16);
    low += __builtin_shufflevector(wide, wide, 0, 1, 2, 3, 4, 5, 6, 7);
    high += __builtin_shufflevector(wide, wide, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The same from sixteen RGBA8 texels as 32-bit words, red in the low byte:
// each channel taken out by a shift and a mask in its own lane (no shuffling
// of bytes across lanes).
[[gnu::always_inline]] inline void addRoots(const Words16& texels, Doubles8& low, Doubles8& high) {
    const auto words = reinterpret_cast<Ints16>(texels);
    addRoots(words & 0xff, (words >> 8) & 0xff, (words >> 16) & 0xff, low, high);
}

// The two lanes' sum, then the roots of `rest` (fewer than sixteen) texels
// after them.
[[gnu::always_inline]] inline double laneSum(const Doubles8& low, const Doubles8& high,
                                             const std::uint8_t* rest, int count) {
    const Doubles8 lanes = low + high;
    double sum = ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) +
                 ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
    for (int i = 0; i < count; ++i) {
        sum += static_cast<double>(rootOf(rest + i * 4));
    }
    return sum;
}

}  // namespace ft::scratch
