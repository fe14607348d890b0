// The shipped coverage kernel on the CPU against its arithmetic in whole
// channel levels, |dst - src| * (255 - maskAlpha) / 255 truncated and the
// result opaque, for every difference (either way round) at every mask
// alpha; the picture is as wide as no multiple of 4, so rows end part-way
// through the body's runs of four texels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/kernel.h"
#include "platform/render_target.h"
#include "platform/texture.h"

namespace ft::scratch::test {
namespace {

namespace fs = std::filesystem;

TEST(OutMaskAbsDiff, GivesItsArithmeticForEveryDifferenceAndMaskLevel) {
    constexpr int kWidth = 1027;
    constexpr int kHeight = 128;  // 131456 texels: every (difference, order, alpha) once at least
    Texture src(kWidth, kHeight);
    Texture dst(kWidth, kHeight);
    Texture mask(kWidth, kHeight);
    const std::size_t texels = static_cast<std::size_t>(kWidth) * kHeight;
    for (std::size_t k = 0; k < texels; ++k) {
        const auto alpha = static_cast<std::uint8_t>(k % 256);
        const auto d = static_cast<std::uint8_t>(k / 256 % 256);
        const bool swapped = k / 65536 % 2 == 1;
        const std::uint8_t low[4] = {0, static_cast<std::uint8_t>(255 - d),
                                     static_cast<std::uint8_t>(d / 2), 17};
        const std::uint8_t high[4] = {d, 255, static_cast<std::uint8_t>(d / 2 + (255 - d) / 2),
                                      200};
        for (int c = 0; c < 4; ++c) {
            src.cpuBytes()[k * 4 + c] = swapped ? high[c] : low[c];
            dst.cpuBytes()[k * 4 + c] = swapped ? low[c] : high[c];
        }
        mask.cpuBytes()[k * 4 + 3] = alpha;
    }
    for (Texture* t : {&src, &dst, &mask}) {
        t->apply();
    }
    RenderTarget result(kWidth, kHeight, 0, ColorFormat::ARGB32);
    result.enableRandomWrite = true;
    result.create();

    auto program = KernelProgram::loadFile(fs::path(FT_SOURCE_DIR) / "content" / "kernels" /
                                           "OutMaskAbsDiff.kernels.json");
    const int id = program->findKernel("OutMaskAbsDiff");
    program->setTexture(id, "srcTexture", src);
    program->setTexture(id, "dstTexture", dst);
    program->setTexture(id, "maskTexture", mask);
    program->setTexture(id, "resTexture", result);
    program->dispatch(id, (kWidth + 7) / 8, kHeight / 8, 1);

    for (std::size_t k = 0; k < texels; ++k) {
        const int open = 255 - mask.cpuBytes()[k * 4 + 3];
        for (int c = 0; c < 4; ++c) {
            const int expected =
                c == 3
                    ? 255
                    : std::abs(dst.cpuBytes()[k * 4 + c] - src.cpuBytes()[k * 4 + c]) * open / 255;
            ASSERT_EQ(int{result.texels()[k * 4 + c]}, expected)
                << "texel " << k % kWidth << ", " << k / kWidth << " channel " << c;
        }
    }
}

}  // namespace
}  // namespace ft::scratch::test
