// Pictures drawn much smaller than they are: the renderer's copy of such a
// picture is a halved one (once or more, each halving averaging 2 x 2
// texels by their alpha), so a frame samples about the texels it shows and
// the driver keeps a quarter of the memory per halving. A picture is halved
// only as long as it keeps at least one texel per pixel it covers, so it
// stays as sharp as the screen can show; the full picture comes back when it
// is shown bigger (a bigger window).
#pragma once

#include <cstdint>
#include <vector>

namespace ft::engine {

// How many halvings of a `source` rectangle (whole texels, of a picture
// `width` x `height`) still give at least one texel per pixel shown at
// `shownW` x `shownH` pixels: 0 when none, at most kMaxHalvings. The
// rectangle's corners must fall on whole texels of each halving.
int halvingsFor(int width, int height, int sourceX, int sourceY, int sourceW, int sourceH,
                float shownW, float shownH);
inline constexpr int kMaxHalvings = 3;

// `rgba` (width x height RGBA8 texels) halved `halvings` times into `out`,
// whose size becomes outW x outH (odd sizes round up: the last row or
// column averages what it has). Colours are averaged weighted by alpha, so
// clear texels lend their colour to no edge.
void halvePicture(const std::vector<std::uint8_t>& rgba, int width, int height, int halvings,
                  std::vector<std::uint8_t>& out, int& outW, int& outH);

}  // namespace ft::engine
