// The coverage kernel: where the mask picture is still transparent, the
// absolute difference of the dash and fill pictures; where it is opaque,
// nothing. Worked in whole channel levels so that every executor gives the
// same bytes: res = |fill - dash| * (255 - maskAlpha) / 255, the division
// truncating, the result opaque. content/kernels/OutMaskAbsDiff.comp is the
// same arithmetic for the GPU.
//
// Four texels at a time in 16-bit lanes (vector code on every target): the
// product p = d * open is at most 255 * 255, and p / 255 is exactly
// ((p + 1) + ((p + 1) >> 8)) >> 8 there, which stays within 16 bits. The
// alpha lane computes 255 * 255 / 255 = 255.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/kernel.h"

namespace {

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Lanes8 = std::uint16_t __attribute__((vector_size(16)));

// Two texels: their differences and their mask bytes, widened.
Lanes8 scaleTwo(Lanes8 diff, Lanes8 mask) {
    const Lanes8 alpha = {0, 0, 0, 255, 0, 0, 0, 255};
    const Lanes8 full = {255, 255, 255, 255, 255, 255, 255, 255};
    const Lanes8 open =
        (full - __builtin_shufflevector(mask, mask, 3, 3, 3, 3, 7, 7, 7, 7)) | alpha;
    const Lanes8 p = ((diff | alpha) * open) + 1;
    return (p + (p >> 8)) >> 8;
}

Lanes8 low(Bytes16 v) {
    return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7), Lanes8);
}

Lanes8 high(Bytes16 v) {
    return __builtin_convertvector(__builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15),
                                   Lanes8);
}

}  // namespace

FT_KERNEL_ROWS("OutMaskAbsDiff", {"srcTexture"}, {"dstTexture"}, {"maskTexture"},
               {"resTexture", true}) {
    const std::uint8_t* src = row.in(0);
    const std::uint8_t* dst = row.in(1);
    const std::uint8_t* mask = row.in(2);
    std::uint8_t* res = row.out(3);
    int t = 0;
    for (; t + 4 <= row.count; t += 4) {
        Bytes16 a;
        Bytes16 b;
        Bytes16 m;
        std::memcpy(&a, src + t * 4, 16);
        std::memcpy(&b, dst + t * 4, 16);
        std::memcpy(&m, mask + t * 4, 16);
        const Bytes16 greater = reinterpret_cast<Bytes16>(a > b);
        const Bytes16 diff = ((a - b) & greater) | ((b - a) & ~greater);
        const Bytes8 first = __builtin_convertvector(scaleTwo(low(diff), low(m)), Bytes8);
        const Bytes8 second = __builtin_convertvector(scaleTwo(high(diff), high(m)), Bytes8);
        const Bytes16 out = __builtin_shufflevector(first, second, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                    11, 12, 13, 14, 15);
        std::memcpy(res + t * 4, &out, 16);
    }
    for (int i = t * 4; i < row.count * 4; i += 4) {
        const int open = 255 - mask[i + 3];
        for (int c = 0; c < 3; ++c) {
            res[i + c] = static_cast<std::uint8_t>(std::abs(dst[i + c] - src[i + c]) * open / 255);
        }
        res[i + 3] = 255;
    }
}
