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

// The vectors of one form of the loops over texels: `B` bytes of texels,
// one texel to a 32-bit lane, for AVX-512 (64), AVX2 (32) or plain x86-64
// and the sanitizer builds (16). (A vector size that hangs on a template
// parameter is not taken by the compiler, hence one list for each.)
template <int B>
struct Lanes;
#define FT_LANES(B)                                                   \
    template <>                                                       \
    struct Lanes<B> {                                                 \
        using Bytes = std::uint8_t __attribute__((vector_size(B)));   \
        using Halves = std::uint16_t __attribute__((vector_size(B))); \
        using Ints = std::int32_t __attribute__((vector_size(B)));    \
        using Words = std::uint32_t __attribute__((vector_size(B)));  \
        using Floats = float __attribute__((vector_size(B)));         \
        using Doubles = double __attribute__((vector_size(B)));       \
        using Wide = double __attribute__((vector_size(2 * B)));      \
        static constexpr int kTexels = B / 4;                         \
    }
FT_LANES(64);
FT_LANES(32);
FT_LANES(16);
#undef FT_LANES

// The root of one RGBA8 texel.
[[gnu::always_inline]] inline float rootOf(const std::uint8_t* texel) {
    const float r = static_cast<float>(texel[0]) / 255.0f;
    const float g = static_cast<float>(texel[1]) / 255.0f;
    const float b = static_cast<float>(texel[2]) / 255.0f;
    return std::sqrt((r * r + g * g) + b * b);
}

// A vector of texels' roots added into two vectors of doubles, from their
// red, green and blue levels (0 to 255), one texel to a 32-bit lane.
template <int B>
[[gnu::always_inline]] inline void addRoots(const typename Lanes<B>::Ints& red,
                                            const typename Lanes<B>::Ints& green,
                                            const typename Lanes<B>::Ints& blue,
                                            typename Lanes<B>::Doubles& low,
                                            typename Lanes<B>::Doubles& high) {
    using Floats = typename Lanes<B>::Floats;
    const Floats cr = __builtin_convertvector(red, Floats);
    const Floats cg = __builtin_convertvector(green, Floats);
    const Floats cb = __builtin_convertvector(blue, Floats);
    const Floats r = cr * kReciprocalHead + cr * kReciprocalTail;
    const Floats g = cg * kReciprocalHead + cg * kReciprocalTail;
    const Floats b = cb * kReciprocalHead + cb * kReciprocalTail;
    const Floats squares = (r * r + g * g) + b * b;
    Floats root;
    for (int l = 0; l < Lanes<B>::kTexels; ++l) {
        root[l] = std::sqrt(squares[l]);
    }
    // Widened whole: converting each half alone splits into pairs.
    const auto wide = __builtin_convertvector(root, typename Lanes<B>::Wide);
    if constexpr (B == 64) {
        low += __builtin_shufflevector(wide, wide, 0, 1, 2, 3, 4, 5, 6, 7);
        high += __builtin_shufflevector(wide, wide, 8, 9, 10, 11, 12, 13, 14, 15);
    } else if constexpr (B == 32) {
        low += __builtin_shufflevector(wide, wide, 0, 1, 2, 3);
        high += __builtin_shufflevector(wide, wide, 4, 5, 6, 7);
    } else {
        low += __builtin_shufflevector(wide, wide, 0, 1);
        high += __builtin_shufflevector(wide, wide, 2, 3);
    }
}

// The two vectors' sum (exact, so in any order), then the roots of `rest`
// texels after them.
template <int B>
[[gnu::always_inline]] inline double laneSum(const typename Lanes<B>::Doubles& low,
                                             const typename Lanes<B>::Doubles& high,
                                             const std::uint8_t* rest, int count) {
    const typename Lanes<B>::Doubles lanes = low + high;
    double sum = 0.0;
    for (int l = 0; l < B / 8; ++l) {
        sum += lanes[l];
    }
    for (int i = 0; i < count; ++i) {
        sum += static_cast<double>(rootOf(rest + i * 4));
    }
    return sum;
}

}  // namespace ft::scratch
