// Halved copies of pictures for drawing (see picture_scale.h).
#include "engine/draw/picture_scale.h"

#include <cmath>
#include <cstddef>

namespace ft::engine {

// Works out how many times a picture can be halved for the size it is shown at, and makes the
// halved texels. halvingsFor is arithmetic on sizes alone and touches no pixels; halvePicture
// takes such a count and runs halveOnce that many times, each pass reading the result of the one
// before. No state is kept between calls.
int halvingsFor(int width, int height, int sourceX, int sourceY, int sourceW, int sourceH,
                float shownW, float shownH) {
    const float w = std::fabs(shownW);
    const float h = std::fabs(shownH);
    // Written as negated comparisons so that NaN fails them too.
    if (!(w > 0.0f) || !(h > 0.0f) || !std::isfinite(w) || !std::isfinite(h)) {
        return 0;
    }
    int halvings = 0;
    while (halvings < kMaxHalvings) {
        const int step = 1 << (halvings + 1);
        // A far edge off the grid still passes when it is the picture's own edge, where halveOnce
        // rounds the size up.
        const bool wholeTexels = sourceX % step == 0 && sourceY % step == 0 &&
                                 (sourceW % step == 0 || sourceX + sourceW == width) &&
                                 (sourceH % step == 0 || sourceY + sourceH == height);
        // 256 x 256 texels shown at 60 x 60 give 128, then 64, then 32, which is too few: two
        // halvings.
        if (!wholeTexels || static_cast<float>(sourceW / step) < w ||
            static_cast<float>(sourceH / step) < h) {
            break;
        }
        ++halvings;
    }
    return halvings;
}

namespace {

void halveOnce(const std::vector<std::uint8_t>& in, int width, int height,
               std::vector<std::uint8_t>& out, int& outW, int& outH) {
    outW = (width + 1) / 2;
    outH = (height + 1) / 2;
    out.resize(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH) * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < outH; ++y) {
        const int y0 = y * 2;
        // An odd last row pairs with itself, so four samples are summed everywhere and the
        // divisors below hold.
        const int y1 = y0 + 1 < height ? y0 + 1 : y0;
        const std::uint8_t* rows[2] = {in.data() + static_cast<std::size_t>(y0) * rowBytes,
                                       in.data() + static_cast<std::size_t>(y1) * rowBytes};
        std::uint8_t* to = out.data() + static_cast<std::size_t>(y) * outW * 4;
        for (int x = 0; x < outW; ++x, to += 4) {
            const int x0 = x * 2;
            const int x1 = x0 + 1 < width ? x0 + 1 : x0;
            unsigned alpha = 0;
            unsigned colour[3] = {0, 0, 0};
            unsigned plain[3] = {0, 0, 0};
            for (const std::uint8_t* row : rows) {
                for (const int cx : {x0, x1}) {
                    const std::uint8_t* p = row + static_cast<std::size_t>(cx) * 4;
                    alpha += p[3];
                    for (int c = 0; c < 3; ++c) {
                        colour[c] += static_cast<unsigned>(p[c]) * p[3];
                        plain[c] += p[c];
                    }
                }
            }
            // One opaque texel of 200 among three clear ones gives (51000 + 127) / 255 = 200, with
            // alpha 64. With no alpha at all, the plain mean avoids dividing by zero.
            for (int c = 0; c < 3; ++c) {
                to[c] = static_cast<std::uint8_t>(alpha > 0 ? (colour[c] + alpha / 2) / alpha
                                                            : (plain[c] + 2) / 4);
            }
            to[3] = static_cast<std::uint8_t>((alpha + 2) / 4);
        }
    }
}

}  // namespace

void halvePicture(const std::vector<std::uint8_t>& rgba, int width, int height, int halvings,
                  std::vector<std::uint8_t>& out, int& outW, int& outH) {
    outW = width;
    outH = height;
    if (halvings <= 0) {
        out = rgba;
        return;
    }
    std::vector<std::uint8_t> scratch;
    halveOnce(rgba, width, height, out, outW, outH);
    for (int i = 1; i < halvings; ++i) {
        // halveOnce resizes its output before reading, so input and output must be different
        // vectors.
        scratch.swap(out);
        const int w = outW;
        const int h = outH;
        halveOnce(scratch, w, h, out, outW, outH);
    }
}

}  // namespace ft::engine
