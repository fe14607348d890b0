// The coverage kernel: where the mask picture is still transparent, the
// absolute difference of the dash and fill pictures; where it is opaque,
// nothing. Worked in whole channel levels so that every executor gives the
// same bytes: res = |fill - dash| * (255 - maskAlpha) / 255, the division
// truncating, the result opaque. content/kernels/OutMaskAbsDiff.comp is the
// same arithmetic for the GPU.
#include <cstdint>
#include <cstdlib>

#include "platform/kernel.h"

FT_KERNEL_ROWS("OutMaskAbsDiff", {"srcTexture"}, {"dstTexture"}, {"maskTexture"},
               {"resTexture", true}) {
    const std::uint8_t* src = row.in(0);
    const std::uint8_t* dst = row.in(1);
    const std::uint8_t* mask = row.in(2);
    std::uint8_t* res = row.out(3);
    for (int i = 0; i < row.count * 4; i += 4) {
        const int open = 255 - mask[i + 3];
        for (int c = 0; c < 3; ++c) {
            res[i + c] = static_cast<std::uint8_t>(std::abs(dst[i + c] - src[i + c]) * open / 255);
        }
        res[i + 3] = 255;
    }
}
