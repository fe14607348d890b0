// The coverage kernel: where the mask picture is still transparent, the
// absolute difference of the dash and fill pictures; where it is opaque,
// nothing. Worked in whole channel levels (0..255) so that every executor
// gives the same bytes: res = |fill - dash| * (255 - maskAlpha) / 255, with
// the division truncating, and the result opaque.
#include <cmath>
#include <cstdlib>

#include "platform/kernel.h"

namespace {

int level(float channel) {
    return static_cast<int>(std::lround(channel * 255.0f));
}

float uncovered(float dash, float fill, int open) {
    return static_cast<float>(std::abs(level(fill) - level(dash)) * open / 255) / 255.0f;
}

}  // namespace

FT_KERNEL("OutMaskAbsDiff") {
    const ft::Color src = ctx.read("srcTexture", x, y);
    const ft::Color dst = ctx.read("dstTexture", x, y);
    const int open = 255 - level(ctx.read("maskTexture", x, y).a);
    ctx.write("resTexture", x, y,
              {uncovered(src.r, dst.r, open), uncovered(src.g, dst.g, open),
               uncovered(src.b, dst.b, open), 1.0f});
}
