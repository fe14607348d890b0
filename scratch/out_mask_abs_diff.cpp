// The coverage kernel: where the mask picture is still transparent, the
// absolute difference of the dash and fill pictures; where it is opaque,
// nothing. Worked in whole channel levels so that every executor gives the
// same bytes: res = |fill - dash| * (255 - maskAlpha) / 255, the division
// truncating, the result opaque. content/kernels/OutMaskAbsDiff.comp is the
// same arithmetic for the GPU.
//
// Sixteen texels at a time as 32-bit words, in 16-bit lanes without moving
// bytes across lanes: the even channels (red, blue) and the odd ones
// (green, alpha) are masked out into 16-bit lanes of their own and each
// multiplied by the texel's open share. The product p = d * open is at most
// 255 * 255, and p / 255 is exactly ((p + 1) * 257) >> 16 there, the high
// half of a 16-bit product. The alpha byte is then set to 255.
//
// The coverage check adds up the error of what the kernel writes
// (errorSumOfRow): the twin below takes each result's roots while its
// sixteen texels are still in registers, so the check reads its three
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

namespace {

using ft::scratch::Doubles8;
using ft::scratch::Words16;
using Bytes64 = std::uint8_t __attribute__((vector_size(64)));
using Lanes32 = std::uint16_t __attribute__((vector_size(64)));

// (p + 1) / 255 rounded down for each p + 1 of 1 to 65026: ((p + 1) * 257)
// >> 16, which is ((p + 1) + ((p + 1) >> 8)) >> 8 there, as one high
// multiply (a loop the compiler turns into one instruction).
[[gnu::always_inline]] inline void byLevels(const Lanes32& plusOne, Words16& levels) {
    Lanes32 out;
    for (int l = 0; l < 32; ++l) {
        out[l] = static_cast<std::uint16_t>((static_cast<std::uint32_t>(plusOne[l]) * 257u) >> 16);
    }
    levels = reinterpret_cast<Words16>(out);
}

// Sixteen result texels from sixteen texels of each picture, as their red
// and blue levels (`even`, red in the low half of each word) and their green
// and alpha ones (`odd`, green low), alpha not yet set.
[[gnu::always_inline]] inline void sixteen(const std::uint8_t* src, const std::uint8_t* dst,
                                           const std::uint8_t* mask, Words16& even, Words16& odd) {
    Bytes64 a;
    Bytes64 b;
    Words16 m;
    std::memcpy(&a, src, 64);
    std::memcpy(&b, dst, 64);
    std::memcpy(&m, mask, 64);
    // The larger less the smaller of each byte: a maximum, a minimum, a
    // subtraction.
    const auto diff = reinterpret_cast<Words16>((a > b ? a : b) - (a > b ? b : a));
    // The open share, 255 less the mask's alpha, in both 16-bit halves.
    const Words16 open = 255u - (m >> 24);
    const auto share = reinterpret_cast<Lanes32>(open * 0x00010001u);
    const Lanes32 evenP = reinterpret_cast<Lanes32>(diff & 0x00ff00ffu) * share + 1;
    const Lanes32 oddP = (reinterpret_cast<Lanes32>(diff) >> 8) * share + 1;
    byLevels(evenP, even);
    byLevels(oddP, odd);
}

// The result texels themselves, opaque.
[[gnu::always_inline]] inline void store(const Words16& even, const Words16& odd,
                                         std::uint8_t* res) {
    const Words16 out = (even | (odd << 8)) | 0xff000000u;
    std::memcpy(res, &out, 64);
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

// The row's texels sixteen at a time, then the rest one by one; when
// `kSummed`, their roots added up as they are written: the sum in lanes,
// which is exact for a row of up to kExactRootSums texels.
template <bool kSummed>
[[gnu::always_inline]] inline double pass(const std::uint8_t* src, const std::uint8_t* dst,
                                          const std::uint8_t* mask, std::uint8_t* res, int count) {
    Doubles8 low{};
    Doubles8 high{};
    int t = 0;
    for (; t + 16 <= count; t += 16) {
        Words16 even;
        Words16 odd;
        sixteen(src + t * 4, dst + t * 4, mask + t * 4, even, odd);
        store(even, odd, res + t * 4);
        if constexpr (kSummed) {
            // Each level is a whole 16-bit half already: red and blue out
            // of `even`, green out of `odd`.
            using ft::scratch::Ints16;
            ft::scratch::addRoots(reinterpret_cast<Ints16>(even & 0xffffu),
                                  reinterpret_cast<Ints16>(odd & 0xffffu),
                                  reinterpret_cast<Ints16>(even >> 16), low, high);
        }
    }
    rest(src, dst, mask, res, t, count);
    return kSummed ? ft::scratch::laneSum(low, high, res + t * 4, count - t) : 0.0;
}

FT_WIDE_VECTORS void outMaskAbsDiff(const std::uint8_t* src, const std::uint8_t* dst,
                                    const std::uint8_t* mask, std::uint8_t* res, int count) {
    pass<false>(src, dst, mask, res, count);
}

// The same, returning errorSumOfRow(res, count) of what it wrote.
FT_WIDE_VECTORS double outMaskAbsDiffSummed(const std::uint8_t* src, const std::uint8_t* dst,
                                            const std::uint8_t* mask, std::uint8_t* res,
                                            int count) {
    if (static_cast<std::size_t>(count) > ft::scratch::kExactRootSums) {
        pass<false>(src, dst, mask, res, count);
        return ft::scratch::errorSumOfRow(res, count);  // added in order, not in lanes
    }
    return pass<true>(src, dst, mask, res, count);
}

}  // namespace

FT_KERNEL_ROWS("OutMaskAbsDiff", {"srcTexture"}, {"dstTexture"}, {"maskTexture"},
               {"resTexture", true}) {
    outMaskAbsDiff(row.in(0), row.in(1), row.in(2), row.out(3), row.count);
}

FT_KERNEL_ROWS_SUMMED("OutMaskAbsDiff", "resTexture", &ft::scratch::errorSumOfRow) {
    return outMaskAbsDiffSummed(row.in(0), row.in(1), row.in(2), row.out(3), row.count);
}
