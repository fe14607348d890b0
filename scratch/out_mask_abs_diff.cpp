// The coverage kernel: where the mask picture is still transparent, the
// absolute difference of the dash and fill pictures; where it is opaque,
// nothing. Worked in whole channel levels so that every executor gives the
// same bytes: res = |fill - dash| * (255 - maskAlpha) / 255, the division
// truncating, the result opaque. content/kernels/OutMaskAbsDiff.comp is the
// same arithmetic for the GPU.
//
// Eight texels at a time in 16-bit lanes (vector code on every target): the
// product p = d * open is at most 255 * 255, and p / 255 is exactly
// ((p + 1) + ((p + 1) >> 8)) >> 8 there, which stays within 16 bits. The
// alpha lane computes 255 * 255 / 255 = 255.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/kernel.h"
#include "scratch/wide_vectors.h"

namespace {

using Bytes32 = std::uint8_t __attribute__((vector_size(32)));
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Lanes16 = std::uint16_t __attribute__((vector_size(32)));

FT_WIDE_VECTORS void outMaskAbsDiff(const std::uint8_t* src, const std::uint8_t* dst,
                                    const std::uint8_t* mask, std::uint8_t* res, int count) {
    int t = 0;
    for (; t + 8 <= count; t += 8) {
        Bytes32 a;
        Bytes32 b;
        Bytes32 m;
        std::memcpy(&a, src + t * 4, 32);
        std::memcpy(&b, dst + t * 4, 32);
        std::memcpy(&m, mask + t * 4, 32);
        // The larger less the smaller of each byte: a maximum, a minimum, a
        // subtraction.
        const Bytes32 diff = (a > b ? a : b) - (a > b ? b : a);
        // Each half in 16-bit lanes; the open share of a texel is in all
        // of its colour lanes, 255 in its alpha lane.
        const Lanes16 alpha = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
        const Lanes16 full = {255, 255, 255, 255, 255, 255, 255, 255,
                              255, 255, 255, 255, 255, 255, 255, 255};
        const Lanes16 d0 =
            __builtin_convertvector(__builtin_shufflevector(diff, diff, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                                            9, 10, 11, 12, 13, 14, 15),
                                    Lanes16);
        const Lanes16 d1 =
            __builtin_convertvector(__builtin_shufflevector(diff, diff, 16, 17, 18, 19, 20, 21, 22,
                                                            23, 24, 25, 26, 27, 28, 29, 30, 31),
                                    Lanes16);
        const Lanes16 m0 = __builtin_convertvector(
            __builtin_shufflevector(m, m, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15),
            Lanes16);
        const Lanes16 m1 =
            __builtin_convertvector(__builtin_shufflevector(m, m, 19, 19, 19, 19, 23, 23, 23, 23,
                                                            27, 27, 27, 27, 31, 31, 31, 31),
                                    Lanes16);
        const Lanes16 p0 = ((d0 | alpha) * ((full - m0) | alpha)) + 1;
        const Lanes16 p1 = ((d1 | alpha) * ((full - m1) | alpha)) + 1;
        const Bytes16 first = __builtin_convertvector((p0 + (p0 >> 8)) >> 8, Bytes16);
        const Bytes16 second = __builtin_convertvector((p1 + (p1 >> 8)) >> 8, Bytes16);
        const Bytes32 out = __builtin_shufflevector(first, second, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                    11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                                    23, 24, 25, 26, 27, 28, 29, 30, 31);
        std::memcpy(res + t * 4, &out, 32);
    }
    for (int i = t * 4; i < count * 4; i += 4) {
        const int open = 255 - mask[i + 3];
        for (int c = 0; c < 3; ++c) {
            res[i + c] = static_cast<std::uint8_t>(std::abs(dst[i + c] - src[i + c]) * open / 255);
        }
        res[i + 3] = 255;
    }
}

}  // namespace

FT_KERNEL_ROWS("OutMaskAbsDiff", {"srcTexture"}, {"dstTexture"}, {"maskTexture"},
               {"resTexture", true}) {
    outMaskAbsDiff(row.in(0), row.in(1), row.in(2), row.out(3), row.count);
}
