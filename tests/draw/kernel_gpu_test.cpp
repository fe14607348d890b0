// The coverage kernel on the GPU against the CPU executor: the same result
// texel for texel, and the same error sum, on pictures of several sizes
// (sizes that are not multiples of 8 included, whose remainder stays as the
// target held it).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "engine/draw/gpu_kernels.h"
#include "engine/draw/renderer.h"
#include "platform/kernel.h"
#include "platform/render_target.h"
#include "platform/texture.h"
#include "scratch/error_sum.h"
#include "scratch/scrubbable_sprite.h"
#include "tests/draw/draw_fixture.h"
#include "tests/support/byte_colours.h"
#include "tests/support/test_dir.h"

namespace ft::drawtest {
namespace {

// A repeatable picture of w x h: every channel some byte, the mask's alpha
// mostly 0 or 255 with some levels between.
std::unique_ptr<Texture> noise(int w, int h, std::uint32_t seed, bool mask) {
    auto t = std::make_unique<Texture>(w, h);
    std::vector<std::uint8_t>& bytes = t->cpuBytes();
    std::uint32_t s = seed;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        bytes[i] = static_cast<std::uint8_t>(s >> 24);
        if (mask && i % 4 == 3 && (s >> 8) % 4 != 0) {
            bytes[i] = (s >> 16) % 2 == 0 ? 0 : 255;
        }
    }
    t->apply();
    return t;
}

struct Result {
    std::vector<std::uint8_t> texels;
    double sum = 0.0;  // the error sum the dispatch gave
    std::string log;
};

// Runs the shipped coverage kernel once in an engine whose kernels go `mode`.
Result run(engine::KernelMode mode, const fs::path& content, const Texture& src, const Texture& dst,
           const Texture& mask) {
    engine::LogCapture log;
    engine::EngineConfig cfg;
    cfg.contentDir = content;
    cfg.kernels = mode;
    engine::Engine engine(cfg);
    // A screenshot first: reading the frame back leaves SDL's pixel-store
    // settings (its row length) on the context the kernels share.
    EXPECT_TRUE(engine::saveScreenshot(engine, content / "before.png"));
    auto program = KernelProgram::loadFile(fs::path(FT_SOURCE_DIR) / "content" / "kernels" /
                                           "OutMaskAbsDiff.kernels.json");
    const int id = program->findKernel("OutMaskAbsDiff");
    RenderTarget target(src.width(), src.height(), 32, ColorFormat::ARGB32);
    target.create();
    // A remainder the kernel never writes must come back as it was.
    for (std::size_t i = 0; i < target.texels().size(); ++i) {
        target.texels()[i] = static_cast<std::uint8_t>(i * 7);
    }
    program->setTexture(id, "srcTexture", const_cast<Texture&>(src));
    program->setTexture(id, "dstTexture", const_cast<Texture&>(dst));
    program->setTexture(id, "maskTexture", const_cast<Texture&>(mask));
    program->setTexture(id, "resTexture", target);
    const double sum = scratch::dispatchWithErrorSum(*program, id, src.width() / 8,
                                                     src.height() / 8, "resTexture", target);
    std::string lines;
    for (const auto& line : log.lines()) {
        lines += line.text + "\n";
    }
    return {target.texels(), sum, lines};
}

class KernelGpu : public ::testing::Test {
protected:
    KernelGpu() : dir_(test::freshTestDir("ft-gpu")) { useOffscreenVideo(); }
    ~KernelGpu() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path dir_;
};

TEST_F(KernelGpu, MatchesTheCpuExecutorTexelForTexel) {
    struct Size {
        int w, h;
    };
    for (const Size s :
         {Size{8, 8}, Size{13, 10}, Size{64, 48}, Size{100, 37}, Size{7, 20}, Size{256, 256}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const auto src = noise(s.w, s.h, 1u + static_cast<std::uint32_t>(s.w), false);
        const auto dst = noise(s.w, s.h, 2u + static_cast<std::uint32_t>(s.h), false);
        const auto mask = noise(s.w, s.h, 3u, true);
        const Result cpu = run(engine::KernelMode::Cpu, dir_, *src, *dst, *mask);
        const Result gpu = run(engine::KernelMode::Gpu, dir_, *src, *dst, *mask);
        // A picture narrower than a group dispatches nothing, anywhere.
        if (s.w >= 8 && s.h >= 8) {
            ASSERT_NE(gpu.log.find("kernels run on the GPU"), std::string::npos) << gpu.log;
            EXPECT_NE(cpu.log.find("kernels run on the CPU"), std::string::npos) << cpu.log;
        }
        ASSERT_EQ(cpu.texels.size(), gpu.texels.size());
        for (std::size_t i = 0; i < cpu.texels.size(); ++i) {
            ASSERT_EQ(int{cpu.texels[i]}, int{gpu.texels[i]})
                << "texel " << (i / 4) % static_cast<std::size_t>(s.w) << ", "
                << (i / 4) / static_cast<std::size_t>(s.w) << " channel " << i % 4;
        }
        const double inOrder = scratch::errorSum(test::coloursOf(cpu.texels));
        EXPECT_EQ(scratch::errorSum(test::coloursOf(gpu.texels)), inOrder);
        EXPECT_EQ(cpu.sum, inOrder);
        EXPECT_EQ(gpu.sum, inOrder);
    }
}

TEST_F(KernelGpu, LaterDispatchesSeeTheLatestUploadOfAMask) {
    const auto src = noise(16, 16, 5u, false);
    const auto dst = noise(16, 16, 6u, false);
    Texture mask(16, 16);
    mask.apply();
    engine::EngineConfig cfg;
    cfg.contentDir = dir_;
    cfg.kernels = engine::KernelMode::Gpu;
    engine::Engine engine(cfg);
    auto program = KernelProgram::loadFile(fs::path(FT_SOURCE_DIR) / "content" / "kernels" /
                                           "OutMaskAbsDiff.kernels.json");
    RenderTarget target(16, 16, 32, ColorFormat::ARGB32);
    target.create();
    program->setTexture(0, "srcTexture", const_cast<Texture&>(*src));
    program->setTexture(0, "dstTexture", const_cast<Texture&>(*dst));
    program->setTexture(0, "maskTexture", mask);
    program->setTexture(0, "resTexture", target);
    program->dispatch(0, 2, 2, 1);
    const double blank = scratch::errorSum(test::coloursOf(target.texels()));
    EXPECT_GT(blank, 0.0);
    std::vector<Color> opaque(256, Color{0.0f, 1.0f, 0.0f, 1.0f});
    mask.setPixels(opaque);
    mask.apply();
    program->dispatch(0, 2, 2, 1);
    EXPECT_EQ(scratch::errorSum(test::coloursOf(target.texels())), 0.0);
}

}  // namespace
}  // namespace ft::drawtest
