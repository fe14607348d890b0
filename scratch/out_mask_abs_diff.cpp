// The coverage kernel: where the mask picture is still transparent, the
// absolute difference of the dash and fill pictures; where it is opaque,
// nothing. Worked in whole channel levels so that every executor gives the
// same bytes: res = |fill - dash| * (255 - maskAlpha) / 255, the division
// truncating, the result opaque. content/kernels/OutMaskAbsDiff.comp is the
// same arithmetic for the GPU.
//
// A vector of texels at a time as 32-bit words (sixteen with AVX-512, eight
// with AVX2, four otherwise: one version of the loop for each width), in
// 16-bit lanes without moving bytes across lanes: the even channels (red, blue) and the odd ones
// (green, alpha) are masked out into 16-bit lanes of their own and each
// multiplied by the texel's open share. The product p = d * open is at most
// 255 * 255, and p / 255 is exactly ((p + 1) * 257) >> 16 there, the high
// half of a 16-bit product. The alpha byte is then set to 255.
//
// The coverage check adds up the error of what the kernel writes
// (errorSumOfRow): the twin below takes each result's roots while its
// texels are still in registers, so the check reads its three
// pictures and writes its result in one pass and never reads the result
// back. The roots are exact_roots.h's, so this file is built as
// error_sum.cpp is (CMakeLists.txt).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/kernel.h"
#include "scratch/error_sum.h"
#include "scratch/exact_roots.h"
#include "scratch/wide_vectors.h"

namespace ft::scratch {
namespace {

// (p + 1) / 255 rounded down for each p + 1 of 1 to 65026: ((p + 1) * 257)
// >> 16, which is ((p + 1) + ((p + 1) >> 8)) >> 8 there, as one high
// multiply (a loop the compiler turns into one instruction).
template <int B>
[[gnu::always_inline]] inline void byLevels(const typename Lanes<B>::Halves& plusOne,
                                            typename Lanes<B>::Words& levels) {
    typename Lanes<B>::Halves out;
    for (int l = 0; l < B / 2; ++l) {
        out[l] = static_cast<std::uint16_t>((static_cast<std::uint32_t>(plusOne[l]) * 257u) >> 16);
    }
    levels = reinterpret_cast<typename Lanes<B>::Words>(out);
}

// A vector's worth of result texels from as many texels of each picture, as
// their red and blue levels (`even`, red in the low half of each word) and
// their green and alpha ones (`odd`, green low), alpha not yet set.
template <int B>
[[gnu::always_inline]] inline void block(const std::uint8_t* src, const std::uint8_t* dst,
                                         const std::uint8_t* mask, typename Lanes<B>::Words& even,
                                         typename Lanes<B>::Words& odd) {
    using Bytes = typename Lanes<B>::Bytes;
    using Words = typename Lanes<B>::Words;
    using Halves = typename Lanes<B>::Halves;
    Bytes a;
    Bytes b;
    Words m;
    std::memcpy(&a, src, B);
    std::memcpy(&b, dst, B);
    std::memcpy(&m, mask, B);
    // The larger less the smaller of each byte: a maximum, a minimum, a
    // subtraction.
    const auto diff = reinterpret_cast<Words>((a > b ? a : b) - (a > b ? b : a));
    // The open share, 255 less the mask's alpha, in both 16-bit halves.
    const Words open = 255u - (m >> 24);
    const auto share = reinterpret_cast<Halves>(open * 0x00010001u);
    const Halves evenP = reinterpret_cast<Halves>(diff & 0x00ff00ffu) * share + 1;
    const Halves oddP = (reinterpret_cast<Halves>(diff) >> 8) * share + 1;
    byLevels<B>(evenP, even);
    byLevels<B>(oddP, odd);
}

// The result texels themselves, opaque.
template <int B>
[[gnu::always_inline]] inline void store(const typename Lanes<B>::Words& even,
                                         const typename Lanes<B>::Words& odd, std::uint8_t* res) {
    const typename Lanes<B>::Words out = (even | (odd << 8)) | 0xff000000u;
    std::memcpy(res, &out, B);
}

// Texels [first, count) one by one.
void rest(const std::uint8_t* src, const std::uint8_t* dst, const std::uint8_t* mask,
          std::uint8_t* res, int first, int count) {
    for (int i = first * 4; i < count * 4; i += 4) {
        const int open = 255 - mask[i + 3];
        for (int c = 0; c < 3; ++c) {
            res[i + c] = static_cast<std::uint8_t>(std::abs(dst[i + c] - src[i + c]) * open / 255);
        }
        res[i + 3] = 255;
    }
}

// The row's texels a vector at a time, then the rest one by one; when
// `kSummed`, their roots added up as they are written: the sum in lanes,
// which is exact for a row of up to kExactRootSums texels.
template <int B, bool kSummed>
[[gnu::always_inline]] inline double pass(const std::uint8_t* src, const std::uint8_t* dst,
                                          const std::uint8_t* mask, std::uint8_t* res, int count) {
    using Words = typename Lanes<B>::Words;
    using Ints = typename Lanes<B>::Ints;
    constexpr int kStep = Lanes<B>::kTexels;
    typename Lanes<B>::Doubles low{};
    typename Lanes<B>::Doubles high{};
    int t = 0;
    for (; t + kStep <= count; t += kStep) {
        Words even;
        Words odd;
        block<B>(src + t * 4, dst + t * 4, mask + t * 4, even, odd);
        store<B>(even, odd, res + t * 4);
        if constexpr (kSummed) {
            // Each level is a whole 16-bit half already: red and blue out
            // of `even`, green out of `odd`.
            addRoots<B>(reinterpret_cast<Ints>(even & 0xffffu),
                        reinterpret_cast<Ints>(odd & 0xffffu), reinterpret_cast<Ints>(even >> 16),
                        low, high);
        }
    }
    rest(src, dst, mask, res, t, count);
    return kSummed ? laneSum<B>(low, high, res + t * 4, count - t) : 0.0;
}

// The same, returning errorSumOfRow(res, count) of what it wrote.
template <int B>
[[gnu::always_inline]] inline double summed(const std::uint8_t* src, const std::uint8_t* dst,
                                            const std::uint8_t* mask, std::uint8_t* res,
                                            int count) {
    if (static_cast<std::size_t>(count) > kExactRootSums) {
        pass<B, false>(src, dst, mask, res, count);
        return errorSumOfRow(res, count);  // added in order, not in lanes
    }
    return pass<B, true>(src, dst, mask, res, count);
}

}  // namespace

// One version for each width, chosen when the program loads.
#if defined(FT_VECTOR_VERSIONS)
#define FT_COVERAGE_VERSIONS(X) \
    X("arch=x86-64-v4", 64)     \
    X("avx2", 32)               \
    X("default", 16)
#define FT_COVERAGE_VERSION(Target, B)                                              \
    __attribute__((target(Target))) void coverageRow(                               \
        const std::uint8_t* src, const std::uint8_t* dst, const std::uint8_t* mask, \
        std::uint8_t* res, int count) {                                             \
        pass<B, false>(src, dst, mask, res, count);                                 \
    }                                                                               \
    __attribute__((target(Target))) double coverageRowSummed(                       \
        const std::uint8_t* src, const std::uint8_t* dst, const std::uint8_t* mask, \
        std::uint8_t* res, int count) {                                             \
        return summed<B>(src, dst, mask, res, count);                               \
    }
FT_COVERAGE_VERSIONS(FT_COVERAGE_VERSION)
#undef FT_COVERAGE_VERSION
#undef FT_COVERAGE_VERSIONS
#else
void coverageRow(const std::uint8_t* src, const std::uint8_t* dst, const std::uint8_t* mask,
                 std::uint8_t* res, int count) {
    pass<16, false>(src, dst, mask, res, count);
}
double coverageRowSummed(const std::uint8_t* src, const std::uint8_t* dst, const std::uint8_t* mask,
                         std::uint8_t* res, int count) {
    return summed<16>(src, dst, mask, res, count);
}
#endif

}  // namespace ft::scratch

FT_KERNEL_ROWS("OutMaskAbsDiff", {"srcTexture"}, {"dstTexture"}, {"maskTexture"},
               {"resTexture", true}) {
    ft::scratch::coverageRow(row.in(0), row.in(1), row.in(2), row.out(3), row.count);
}

FT_KERNEL_ROWS_SUMMED("OutMaskAbsDiff", "resTexture", &ft::scratch::errorSumOfRow) {
    return ft::scratch::coverageRowSummed(row.in(0), row.in(1), row.in(2), row.out(3), row.count);
}
