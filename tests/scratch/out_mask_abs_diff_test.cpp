// The shipped coverage kernel on the CPU against its arithmetic in whole
// channel levels, |dst - src| * (255 - maskAlpha) / 255 truncated and the
// result opaque, for every difference (either way round) at every mask
// alpha; the picture is as wide as no multiple of 4, so rows end part-way
// through the body's runs of four texels. And the error sum the kernel's
// pass works out as it writes, against the reference executor and the sum
// in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/render_target.h"
#include "platform/texture.h"
#include "scratch/error_sum.h"
#include "tests/support/byte_colours.h"
#include "tests/support/test_dir.h"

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

// The same arithmetic as a texel body, for the reference executor.
FT_KERNEL("OutMaskAbsDiffTexels") {
    auto level = [](float c) { return static_cast<int>(c * 255.0f + 0.5f); };
    const Color s = ctx.read("srcTexture", x, y);
    const Color d = ctx.read("dstTexture", x, y);
    const int open = 255 - level(ctx.read("maskTexture", x, y).a);
    auto channel = [&](float a, float b) {
        return static_cast<float>(std::abs(level(b) - level(a)) * open / 255) / 255.0f;
    };
    ctx.write("resTexture", x, y, {channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b), 1.0f});
}

void noise(Texture& t, std::uint32_t seed, bool mask) {
    std::uint32_t s = seed;
    for (std::uint8_t& b : t.cpuBytes()) {
        s = s * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(s >> 24);
    }
    if (mask) {
        // Mostly open or rubbed, some levels between.
        for (std::size_t i = 3; i < t.cpuBytes().size(); i += 4) {
            s = s * 1664525u + 1013904223u;
            const std::uint32_t r = s >> 24;
            t.cpuBytes()[i] = r < 96 ? 0 : r < 192 ? 255 : static_cast<std::uint8_t>(r);
        }
    }
    t.apply();
}

// The error sum worked out in the kernel's own pass, as the canvas asks for
// it, against the reference executor's result and the sum in array order
// over the result's colours: the same texels and the same double, for sizes
// that are multiples of 8 and not (one narrower than a group, so nothing is
// dispatched), a result whose uncovered texels hold
// something other than 0 (they are summed as they are), and one too long
// for the exact sums.
TEST(OutMaskAbsDiff, TheSumInTheKernelsPassIsTheSumInOrderOverItsResult) {
    const fs::path dir = ft::test::freshTestDir("ft-coverage-sum");
    {
        std::ofstream(dir / "coverage.kernels.json") << R"({"kernels": [
            {"name": "OutMaskAbsDiff", "group": [8, 8, 1]},
            {"name": "OutMaskAbsDiffTexels", "group": [8, 8, 1]}]})";
    }
    auto program = KernelProgram::loadFile(dir / "coverage.kernels.json");
    struct Size {
        int w, h;
        bool leftovers;  // the result starts out holding bytes, not zeros
    };
    // Widths that are multiples of 8 are dispatched whole, so the kernel's
    // twin writes and sums those rows (8 and 1000: sixteen texels at a time
    // and then the rest one by one); the others are summed after the body.
    const Size sizes[] = {{8, 8, false},      {13, 10, false},  {7, 20, true},
                          {100, 37, false},   {100, 37, true},  {1000, 21, true},
                          {40, 17, false},    {1023, 17, true}, {1024, 1024, false},
                          {1449, 1449, false}};
    for (const Size z : sizes) {
        SCOPED_TRACE(testing::Message() << z.w << "x" << z.h << (z.leftovers ? " leftovers" : ""));
        Texture src(z.w, z.h);
        Texture dst(z.w, z.h);
        Texture mask(z.w, z.h);
        noise(src, 1u + static_cast<std::uint32_t>(z.w), false);
        noise(dst, 2u + static_cast<std::uint32_t>(z.h), false);
        noise(mask, 3u, true);
        // The reference executor only where it takes a moment.
        const bool reference = static_cast<long long>(z.w) * z.h <= 1024 * 1024;
        std::vector<std::vector<std::uint8_t>> results;
        for (const char* kernel : {"OutMaskAbsDiff", "OutMaskAbsDiffTexels"}) {
            if (!reference && std::string(kernel) == "OutMaskAbsDiffTexels") {
                continue;
            }
            SCOPED_TRACE(kernel);
            RenderTarget result(z.w, z.h, 0, ColorFormat::ARGB32);
            result.enableRandomWrite = true;
            result.create();
            for (std::size_t i = 0; z.leftovers && i < result.texels().size(); ++i) {
                result.texels()[i] = static_cast<std::uint8_t>(i * 7);
            }
            const int id = program->findKernel(kernel);
            program->setTexture(id, "srcTexture", src);
            program->setTexture(id, "dstTexture", dst);
            program->setTexture(id, "maskTexture", mask);
            program->setTexture(id, "resTexture", result);
            const double sum =
                dispatchWithErrorSum(*program, id, z.w / 8, z.h / 8, "resTexture", result);
            EXPECT_EQ(sum, errorSum(ft::test::coloursOf(result.texels())));
            EXPECT_GT(sum, 0.0);
            results.push_back(result.texels());
        }
        if (results.size() == 2) {
            ASSERT_TRUE(results[0] == results[1]) << "the executors' texels differ";
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace ft::scratch::test
