// The longest main-thread frame while a scene loads in the background: the
// menu keeps running while a stage is read and built on the worker, and the
// frame at whose end the built scene is handed over (the old one unloaded,
// the new one's objects joining) is measured apart. The floor beside them:
// the longest frame of the running scene with nothing loading, and the
// ratios. Headless, without drawing; the first load of each scene is cold,
// later ones find their assets cached.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/core/engine.h"
#include "platform/scene.h"

namespace {

double timedFrame(ft::engine::Engine& engine) {
    const auto start = std::chrono::steady_clock::now();
    engine.runFrame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_LongestFrameDuringBackgroundLoad(benchmark::State& state) {
    ft::engine::EngineConfig config;
    config.contentDir = std::filesystem::path(FT_SOURCE_DIR) / "content";
    ft::engine::Engine engine(config);
    ft::scenes::load("Mainmenu");
    engine.runFrames(3);
    const char* targets[] = {"StageStraight1.16_9", "Mainmenu"};
    double longestLoading = 0.0;
    double longestHandover = 0.0;
    double longestIdle = 0.0;
    long long loadingFrames = 0;
    int next = 0;
    for (auto _ : state) {
        // The floor: frames of the running scene with nothing loading, once
        // its own start-up frames are over.
        engine.runFrames(30);
        for (int i = 0; i < 30; ++i) {
            longestIdle = std::max(longestIdle, timedFrame(engine));
        }
        const auto load = ft::scenes::loadInBackground(targets[next]);
        next = 1 - next;
        while (!load->isDone() && !load->failed()) {
            const double ms = timedFrame(engine);
            double& longest = load->isDone() ? longestHandover : longestLoading;
            longest = std::max(longest, ms);
            ++loadingFrames;
        }
    }
    state.counters["longest_loading_frame_ms"] = longestLoading;
    state.counters["handover_frame_ms"] = longestHandover;
    state.counters["longest_idle_frame_ms"] = longestIdle;
    state.counters["loading_to_idle"] = longestIdle > 0.0 ? longestLoading / longestIdle : 0.0;
    state.counters["handover_to_idle"] = longestIdle > 0.0 ? longestHandover / longestIdle : 0.0;
    state.counters["frames_per_load"] =
        static_cast<double>(loadingFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LongestFrameDuringBackgroundLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
