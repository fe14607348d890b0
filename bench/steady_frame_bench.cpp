// Allocations in a steady frame of shipped stages, headless (no drawing)
// and drawn (each frame drawn offscreen and read back, as a window's frame
// is drawn before it is shown): each stage is loaded, left to settle, and
// then a run of frames is counted with the global operator new of this
// binary replaced by a counting one (main thread only: the frame's own
// work; what SDL and the GL driver allocate with malloc is not counted).
// Goal: none. Beside it, in the same run, the time of a frame of the stage
// against a frame of an empty scene done the same way (the floor, measured
// first in the same run), with the ratio.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/paired.h"
#include "engine/core/engine.h"
#include "engine/core/input_state.h"
#include "engine/draw/renderer.h"
#include "platform/scene.h"

// The replaced operator new and delete are a malloc/free pair; the compiler
// sees only the free once they are inlined into the benchmarks' code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local bool counting = false;
std::atomic<long long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    if (counting) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr long long kSettleFrames = 600;  // ten seconds: intros, fades and hints are over
constexpr long long kCountedFrames = 120;
constexpr int kDrawnWarmUp = 30;  // drawn frames before counting: uploads, label images

// One frame, drawn into `pixels` when `drawn`.
class Frames {
public:
    Frames(ft::engine::Engine& engine, bool drawn) : engine_(engine), drawn_(drawn) {}

    void run() {
        engine_.runFrame();
        if (drawn_ && !ft::engine::readFrame(engine_, pixels_)) {
            throw std::runtime_error("the frame cannot be drawn");
        }
    }
    void run(long long count) {
        for (long long i = 0; i < count; ++i) {
            run();
        }
    }

private:
    ft::engine::Engine& engine_;
    bool drawn_;
    std::vector<std::uint8_t> pixels_;
};

// Counts what `frames` frames allocate on this thread.
long long allocationsOver(Frames& f, long long frames) {
    allocations.store(0);
    counting = true;
    f.run(frames);
    counting = false;
    return allocations.load();
}

// The median time of a frame of an empty scene: the floor.
double emptyFrameSeconds(bool drawn) {
    ft::engine::Engine empty({});
    ft::scenes::create("Empty");
    Frames f(empty, drawn);
    f.run(3);
    std::vector<double> times;
    for (int i = 0; i < 300; ++i) {
        times.push_back(ft::bench::secondsOf([&] { f.run(); }));
    }
    return ft::bench::median(times);
}

// `held`: a finger is down (and still) at the screen's centre all through.
void steadyFrame(benchmark::State& state, const char* sceneName, bool held, bool drawn = false) {
    const double floor = emptyFrameSeconds(drawn);
    ft::engine::EngineConfig config;
    config.contentDir = std::filesystem::path(FT_SOURCE_DIR) / "content";
    ft::engine::Engine engine(config);
    ft::scenes::load(sceneName);
    engine.runFrame();
    if (held) {
        engine.input().touchEvent(0, ft::TouchPhase::Began, {640.0f, 360.0f});
    }
    engine.runFrames(kSettleFrames);
    Frames f(engine, drawn);
    if (drawn) {
        f.run(kDrawnWarmUp);
    }
    const long long counted = allocationsOver(f, kCountedFrames);

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        times.push_back(ft::bench::secondsOf([&] { f.run(); }));
        state.SetIterationTime(times.back());
    }
    const double path = ft::bench::median(times);
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["ms"] = path * 1e3;
    state.counters["ratio"] = floor > 0.0 ? path / floor : 0.0;
    state.counters["allocations_per_frame"] =
        static_cast<double>(counted) / static_cast<double>(kCountedFrames);
    state.counters["allocations_goal"] = 0.0;
    state.SetLabel(sceneName);
}

void BM_SteadyFrameTracing(benchmark::State& state) {
    steadyFrame(state, "StageStraight1.16_9", false);
}
void BM_SteadyFrameTracingHeld(benchmark::State& state) {
    steadyFrame(state, "StageCurve1.16_9", true);
}
void BM_SteadyFrameRubbing(benchmark::State& state) {
    steadyFrame(state, "MainStageRub.16_9", false);
}
void BM_SteadyFrameDots(benchmark::State& state) {
    steadyFrame(state, "MainStageCircle.16_9", false);
}
void BM_SteadyFrameColouring(benchmark::State& state) {
    steadyFrame(state, "Coloring.16_9", false);
}
void BM_SteadyFrameMenu(benchmark::State& state) {
    steadyFrame(state, "Mainmenu", false);
}

void BM_SteadyFrameDrawnTracing(benchmark::State& state) {
    steadyFrame(state, "StageStraight1.16_9", false, true);
}
void BM_SteadyFrameDrawnRubbing(benchmark::State& state) {
    steadyFrame(state, "MainStageRub.16_9", false, true);
}
void BM_SteadyFrameDrawnDots(benchmark::State& state) {
    steadyFrame(state, "MainStageCircle.16_9", false, true);
}
void BM_SteadyFrameDrawnColouring(benchmark::State& state) {
    steadyFrame(state, "Coloring.16_9", false, true);
}
void BM_SteadyFrameDrawnMenu(benchmark::State& state) {
    steadyFrame(state, "Mainmenu", false, true);
}

BENCHMARK(BM_SteadyFrameTracing)->UseManualTime()->Iterations(300);
BENCHMARK(BM_SteadyFrameTracingHeld)->UseManualTime()->Iterations(300);
BENCHMARK(BM_SteadyFrameRubbing)->UseManualTime()->Iterations(300);
BENCHMARK(BM_SteadyFrameDots)->UseManualTime()->Iterations(300);
BENCHMARK(BM_SteadyFrameColouring)->UseManualTime()->Iterations(300);
BENCHMARK(BM_SteadyFrameMenu)->UseManualTime()->Iterations(300);
BENCHMARK(BM_SteadyFrameDrawnTracing)->UseManualTime()->Iterations(100);
BENCHMARK(BM_SteadyFrameDrawnRubbing)->UseManualTime()->Iterations(100);
BENCHMARK(BM_SteadyFrameDrawnDots)->UseManualTime()->Iterations(100);
BENCHMARK(BM_SteadyFrameDrawnColouring)->UseManualTime()->Iterations(100);
BENCHMARK(BM_SteadyFrameDrawnMenu)->UseManualTime()->Iterations(100);

}  // namespace
