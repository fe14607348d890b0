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
// 255 * 255, and p / 255 is exactly ((p + 1) + ((p + 1) >> 8)) >> 8 there,
// which stays within 16 bits. The alpha byte is then set to 255.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/kernel.h"
#include "scratch/wide_vectors.h"

namespace {

using Bytes64 = std::uint8_t __attribute__((vector_size(64)));
using Words16 = std::uint32_t __attribute__((vector_size(64)));
using Lanes32 = std::uint16_t __attribute__((vector_size(64)));

FT_WIDE_VECTORS void outMaskAbsDiff(const std::uint8_t* src, const std::uint8_t* dst,
                                    const std::uint8_t* mask, std::uint8_t* res, int count) {
    int t = 0;
    for (; t + 16 <= count; t += 16) {
        Bytes64 a;
        Bytes64 b;
        Words16 m;
        std::memcpy(&a, src + t * 4, 64);
        std::memcpy(&b, dst + t * 4, 64);
        std::memcpy(&m, mask + t * 4, 64);
        // The larger less the smaller of each byte: a maximum, a minimum, a
        // subtraction.
        const auto diff = reinterpret_cast<Words16>((a > b ? a : b) - (a > b ? b : a));
        // The open share, 255 less the mask's alpha, in both 16-bit halves.
        const Words16 open = 255u - (m >> 24);
        const auto share = reinterpret_cast<Lanes32>(open | (open << 16));
        const Lanes32 even = reinterpret_cast<Lanes32>(diff & 0x00ff00ffu) * share + 1;
        const Lanes32 odd = reinterpret_cast<Lanes32>((diff >> 8) & 0x00ff00ffu) * share + 1;
        const auto evenOut = reinterpret_cast<Words16>((even + (even >> 8)) >> 8);
        const auto oddOut = reinterpret_cast<Words16>((odd + (odd >> 8)) >> 8);
        const Words16 out = (evenOut | (oddOut << 8)) | 0xff000000u;
        std::memcpy(res + t * 4, &out, 64);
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
