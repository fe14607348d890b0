// Cost of the reference kernel executor: a per-texel difference of two
// pictures written into a render target, the shape of work that rubbing and
// colouring stages dispatch every frame, at a few picture sizes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/engine.h"
#include "platform/asset.h"
#include "platform/kernel.h"
#include "platform/render_target.h"
#include "platform/scene.h"
#include "platform/texture.h"

namespace {

namespace fs = std::filesystem;

FT_KERNEL("BenchAbsDiff") {
    const ft::Color a = ctx.read("shown", x, y);
    const ft::Color b = ctx.read("goal", x, y);
    ctx.write("result", x, y,
              {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), 1.0f});
}

fs::path contentWithProgram() {
    const fs::path dir = fs::temp_directory_path() / "ft-bench-kernels";
    fs::create_directories(dir / "kernels");
    std::ofstream(dir / "kernels" / "bench.kernels.json")
        << R"({"kernels": [{"name": "BenchAbsDiff", "group": [8, 8, 1]}]})";
    return dir;
}

void BM_KernelAbsDiff(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    ft::engine::EngineConfig config;
    config.contentDir = contentWithProgram();
    ft::engine::Engine engine(config);
    ft::Scene& scene = ft::scenes::create("BenchKernels");

    std::vector<ft::Color> pixels(static_cast<std::size_t>(side) * side);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = {static_cast<float>(i % 256) / 255.0f, 0.5f, 0.25f, 1.0f};
    }
    ft::Ref<ft::Texture> shown = ft::Texture::create(scene, side, side);
    ft::Ref<ft::Texture> goal = ft::Texture::create(scene, side, side);
    shown->setPixels(pixels);
    shown->apply();
    goal->apply();
    ft::Ref<ft::RenderTarget> result =
        ft::RenderTarget::make(scene, side, side, 0, ft::ColorFormat::ARGB32);
    result->enableRandomWrite = true;
    result->create();

    ft::Ref<ft::KernelProgram> program =
        ft::assets::load<ft::KernelProgram>("kernels/bench.kernels.json");
    const int kernel = program->findKernel("BenchAbsDiff");
    program->setTexture(kernel, "shown", *shown);
    program->setTexture(kernel, "goal", *goal);
    program->setTexture(kernel, "result", *result);
    const int groups = (side + 7) / 8;
    for (auto _ : state) {
        program->dispatch(kernel, groups, groups, 1);
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_KernelAbsDiff)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
