// Allocations in a steady frame of shipped stages, headless (no drawing)
// and drawn (each frame drawn offscreen and read back, as a window's frame
// is drawn before it is shown): each stage is loaded, left to settle, and
// then a run of frames is counted with the global operator new of this
// binary replaced by a counting one (main thread only: the frame's own
// work; what SDL and the GL driver allocate with malloc is not counted).
// Goal: 0 allocations (the times have none). The count runs over ten
// seconds of frames, so that a hint that comes back on a stage left alone
// starts within it. Beside it, in the same run, the time of a frame of the
// stage against a frame of an empty scene done the same way (the floor,
// measured first in the same run), with the ratio. The last row gives the
// worst count of the rows run before it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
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
#include "platform/settings.h"

// The replaced operator new and delete are a malloc/free pair; the compiler
// sees only the free once they are inlined into the benchmarks' code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local bool counting = false;
std::atomic<long long> allocations{0};
// With FT_BENCH_TRAP_ALLOCATIONS set, every counted allocation raises
// SIGTRAP, so that a debugger shows where it comes from.
const bool trapping = std::getenv("FT_BENCH_TRAP_ALLOCATIONS") != nullptr;

}  // namespace

void* operator new(std::size_t size) {
    if (counting) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        if (trapping) {
            std::raise(SIGTRAP);
        }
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

constexpr long long kSettleFrames = 600;   // ten seconds: intros, fades and hints are over
constexpr long long kCountedFrames = 600;  // ten seconds: a hint comes back about every nine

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

// The worst count of the rows run so far, and where it was.
struct Worst {
    double perFrame = -1.0;
    std::string stage;
};
Worst worst;

// What the finger does all through: nothing, held still at the screen's
// centre, or wandering round a small circle in the bottom-right corner, far
// from every path, so a tracing stage draws the child's trail and, at a
// stored tracing level above the free one, the stray glow and pointer.
enum class Finger { None, Held, Wandering };

void steadyFrame(benchmark::State& state, const char* sceneName, Finger finger, int level,
                 bool drawn) {
    const double floor = emptyFrameSeconds(drawn);
    ft::engine::EngineConfig config;
    config.contentDir = std::filesystem::path(FT_SOURCE_DIR) / "content";
    ft::engine::Engine engine(config);
    if (level > 0) {
        ft::settings::setInt("TracingHelp", level);
    }
    ft::scenes::load(sceneName);
    engine.runFrame();
    if (finger == Finger::Held) {
        engine.input().touchEvent(0, ft::TouchPhase::Began, {640.0f, 360.0f});
    }
    if (finger == Finger::Wandering) {
        engine.setInputFeeder([down = false](long long frame, ft::engine::InputState& in) mutable {
            const float turn = static_cast<float>(frame % 120) * (6.2831853f / 120.0f);
            in.touchEvent(0, down ? ft::TouchPhase::Moved : ft::TouchPhase::Began,
                          {1180.0f + 40.0f * std::cos(turn), 80.0f + 40.0f * std::sin(turn)});
            down = true;
        });
    }
    // Drawn rows draw their settling frames too: what a window's frames
    // upload and lay out the first time (the hand's picture once it shows,
    // label images) is done before the count, as it would be on screen.
    Frames f(engine, drawn);
    f.run(kSettleFrames);
    const long long counted = allocationsOver(f, kCountedFrames);
    if (ft::scenes::activeName() != sceneName) {
        state.SkipWithError("the stage left itself while it was counted");
        return;
    }

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        times.push_back(ft::bench::secondsOf([&] { f.run(); }));
        state.SetIterationTime(times.back());
    }
    const double path = ft::bench::median(times);
    const double perFrame = static_cast<double>(counted) / static_cast<double>(kCountedFrames);
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["ms"] = path * 1e3;
    state.counters["ratio"] = floor > 0.0 ? path / floor : 0.0;
    state.counters["allocations_per_frame"] = perFrame;
    state.counters["allocations_goal"] = 0.0;
    const std::string label = std::string(sceneName) + (drawn ? " drawn" : "");
    state.SetLabel(label);
    if (perFrame > worst.perFrame) {
        worst = {perFrame, label};
    }
}

// The shipped stages counted, one of each kind; the finger as above, and
// the stored tracing level (0 stores none).
struct Stage {
    const char* row;
    const char* scene;
    Finger finger = Finger::None;
    int level = 0;
};
constexpr Stage kStages[] = {
    {"Tracing", "StageStraight1.16_9"},
    {"TracingHeld", "StageCurve1.16_9", Finger::Held},
    {"TracingStraying", "StageStraight1.16_9", Finger::Wandering, 3},
    {"Rubbing", "MainStageRub.16_9"},
    {"Dots", "MainStageCircle.16_9"},
    {"FivePictures", "MainStageFive.16_9"},
    {"Colouring", "Coloring.16_9"},
    {"Matching", "ColorBall"},
    {"Slide", "StageSlide.16_9"},
    {"Pictures", "Pictures"},
    {"Records", "Records"},
    {"TakeTurnBoard", "TaketurnBoard"},
    {"Menu", "Mainmenu"},
};

// The worst of the rows run before this one (0 rows: -1).
void BM_SteadyFrameWorst(benchmark::State& state) {
    for (auto _ : state) {
        state.SetIterationTime(0.001);
    }
    state.counters["allocations_per_frame"] = worst.perFrame;
    state.counters["allocations_goal"] = 0.0;
    state.SetLabel(worst.stage.empty() ? "no stage counted" : worst.stage);
}

[[maybe_unused]] const bool registered = [] {
    for (const bool drawn : {false, true}) {
        for (const Stage& stage : kStages) {
            const std::string name =
                std::string("BM_SteadyFrame") + (drawn ? "Drawn" : "") + stage.row;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [stage, drawn](benchmark::State& state) {
                                             steadyFrame(state, stage.scene, stage.finger,
                                                         stage.level, drawn);
                                         })
                ->UseManualTime()
                ->Iterations(drawn ? 100 : 300);
        }
    }
    benchmark::RegisterBenchmark("BM_SteadyFrameWorst", BM_SteadyFrameWorst)
        ->UseManualTime()
        ->Iterations(1);
    return true;
}();

}  // namespace
