// The rubbing stage's hot paths beside their floors:
//  - a brush stamp plus the mask's upload against a memcpy of the same bytes
//    plus the plain texture upload of them (goal 1.2x);
//  - the coverage check on the CPU executor (the kernel and the error sum in
//    one pass, the read-back) against one streaming pass over the bytes it
//    goes through on the same threads (goal 2x), with the whole process
//    pinned to 2, 4 and 8 of its CPUs as taskset would;
//  - the coverage check on the GPU path, with the error sum's share;
//  - the frames of a shipped rubbing stage with the finger down while a
//    check runs: the check's frame against the longest and the typical one.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/paired.h"
#include "bench/stream_read.h"
#include "engine/core/engine.h"
#include "engine/core/input_state.h"
#include "engine/core/worker_pool.h"
#include "platform/camera.h"
#include "platform/kernel.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"
#include "scratch/error_sum.h"
#include "scratch/scrubbable_sprite.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSide = 1024;

fs::path content() {
    return fs::path(FT_SOURCE_DIR) / "content";
}

// A 1024 x 1024 canvas over two pictures, started, in an engine of `mode`.
struct CanvasSetup {
    explicit CanvasSetup(ft::engine::KernelMode mode) {
        config.contentDir = content();
        config.kernels = mode;
        engine = std::make_unique<ft::engine::Engine>(config);
        ft::Scene& scene = ft::scenes::create("BenchCanvas");
        scene.createObject("Camera").addComponent<ft::Camera>();
        auto picture = [&](const char* name, std::uint8_t seed) -> ft::SpriteRenderer& {
            ft::Ref<ft::Texture> t = ft::Texture::create(scene, kSide, kSide);
            auto& bytes = t->cpuBytes();
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                bytes[i] = static_cast<std::uint8_t>(i * seed);
            }
            t->apply();
            auto& r = scene.createObject(name).addComponent<ft::SpriteRenderer>();
            r.sprite = ft::Sprite::create(scene, t, {0, 0, kSide, kSide}, {0.5f, 0.5f}, 100.0f);
            return r;
        };
        ft::GameObject& o = scene.createObject("Canvas");
        auto& mask = o.addComponent<ft::SpriteMask>();
        canvas = &o.addComponent<ft::scratch::ScrubbableSprite>();
        canvas->revealMask = mask;
        canvas->dashRenderer = picture("Dash", 7);
        canvas->fillRenderer = picture("Fill", 13);
        canvas->textureBrush = ft::Texture::create(scene, 72, 72);
        canvas->acceptableErrorPercentage = 40;
        canvas->kernelProgram =
            ft::assets::load<ft::KernelProgram>("kernels/OutMaskAbsDiff.kernels.json");
        engine->runFrame();  // starts the canvas
    }
    ft::Texture& maskTexture() const { return canvas->revealMask->sprite->texture(); }

    ft::engine::EngineConfig config;
    std::unique_ptr<ft::engine::Engine> engine;
    ft::scratch::ScrubbableSprite* canvas = nullptr;
};

// While one lives, every thread of the process (the pool's workers
// included) may run only on the first `cpus` of the CPUs the process was
// given, as under `taskset -c` with that many, and batches use at most that
// many threads. Each thread's own mask comes back when it goes.
class PinnedTo {
public:
    explicit PinnedTo(int cpus) : limit_(cpus) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        sched_getaffinity(0, sizeof allowed, &allowed);
        CPU_ZERO(&pinned_);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &pinned_);
                ++taken;
            }
        }
        cpus_ = CPU_COUNT(&pinned_);
        for (const auto& task : fs::directory_iterator("/proc/self/task")) {
            const auto tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
            cpu_set_t own;
            CPU_ZERO(&own);
            if (sched_getaffinity(tid, sizeof own, &own) == 0 &&
                sched_setaffinity(tid, sizeof pinned_, &pinned_) == 0) {
                kept_.push_back({tid, own});
            }
        }
    }
    ~PinnedTo() {
        for (const auto& [tid, own] : kept_) {
            sched_setaffinity(tid, sizeof own, &own);
        }
    }
    PinnedTo(const PinnedTo&) = delete;
    PinnedTo& operator=(const PinnedTo&) = delete;

    // The CPUs pinned to: fewer than asked where the process has fewer.
    int cpus() const { return cpus_; }

private:
    ft::engine::WorkerPool::Limit limit_;
    cpu_set_t pinned_;
    int cpus_ = 0;
    std::vector<std::pair<pid_t, cpu_set_t>> kept_;
};

// An SDL texture on a hidden OpenGL window, for the plain upload both sides make.
struct Upload {
    Upload() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    kSide, kSide);
    }
    ~Upload() {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
    void send(const std::uint8_t* bytes) const {
        SDL_UpdateTexture(texture, nullptr, bytes, kSide * 4);
        SDL_RenderFlush(renderer);
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

void BM_StampAndUpload(benchmark::State& state) {
    CanvasSetup setup(ft::engine::KernelMode::Cpu);
    const Upload upload;
    std::vector<std::uint8_t> source(static_cast<std::size_t>(kSide) * kSide * 4, 1);
    std::vector<std::uint8_t> copy(source.size());
    const ft::Texture& brush = *setup.canvas->textureBrush;
    int x = 0;
    ft::bench::measurePaired(
        state, 1.2,
        [&] {
            std::memcpy(copy.data(), source.data(), source.size());
            upload.send(copy.data());
        },
        [&] {
            x = (x + 37) % kSide;
            setup.canvas->Paint(x, kSide / 2, {0.0f, 1.0f, 0.0f, 1.0f}, 36, 36, brush);
            upload.send(setup.maskTexture().uploadedBytes().data());
        });
}
BENCHMARK(BM_StampAndUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The floor: one streaming pass, on the threads the check's pass gets (the
// pool gives a dispatch threads by its slots' bytes), over every byte the
// check goes through: the three pictures it reads and the result it writes
// and adds up as it goes. The same read of the three pictures alone is
// printed beside it ("inputs_ms", "ratio_inputs"), and the read of the
// three with the result's bytes written in the same pass, the traffic the
// check cannot do without ("read_write_ms", "ratio_read_write"). The
// process is pinned to `threads` CPUs (see PinnedTo) with at most that many
// threads a pass, so both sides run on 2, 4 and 8 cores as the game would
// under `taskset -c` with that many ("cpus" says how many it got).
void BM_CoverageCheckCpu(benchmark::State& state) {
    CanvasSetup setup(ft::engine::KernelMode::Cpu);
    const PinnedTo pinned(static_cast<int>(state.range(0)));
    ft::scratch::ScrubbableSprite& c = *setup.canvas;
    const std::vector<std::uint8_t>& result = c.resTexture->texels();
    const std::vector<std::uint8_t>& dash = c.dashRenderer->sprite->texture().uploadedBytes();
    const std::vector<std::uint8_t>& fill = c.fillRenderer->sprite->texture().uploadedBytes();
    const std::vector<std::uint8_t>& mask = setup.maskTexture().uploadedBytes();
    const int threads =
        std::min(ft::engine::WorkerPool::instance().threadsFor(result.size() * 4), pinned.cpus());
    std::vector<double> floors;
    std::vector<double> inputs;
    std::vector<double> readWrites;
    std::vector<std::uint8_t> written(result.size());
    std::vector<double> paths;
    for (auto _ : state) {
        floors.push_back(ft::bench::secondsOf([&] {
            benchmark::DoNotOptimize(
                ft::bench::streamRead({&dash, &fill, &mask, &result}, threads));
        }));
        inputs.push_back(ft::bench::secondsOf([&] {
            benchmark::DoNotOptimize(ft::bench::streamRead({&dash, &fill, &mask}, threads));
        }));
        readWrites.push_back(ft::bench::secondsOf([&] {
            benchmark::DoNotOptimize(
                ft::bench::streamRead({&dash, &fill, &mask}, threads, &written));
            benchmark::DoNotOptimize(written.data());
        }));
        paths.push_back(ft::bench::secondsOf([&] { benchmark::DoNotOptimize(c.IsAllPainted()); }));
        state.SetIterationTime(paths.back());
    }
    ft::bench::reportMedians(state, floors, paths, 2.0);
    const double in = ft::bench::median(inputs);
    state.counters["inputs_ms"] = in * 1e3;
    state.counters["ratio_inputs"] = in > 0.0 ? ft::bench::median(paths) / in : 0.0;
    const double rw = ft::bench::median(readWrites);
    state.counters["read_write_ms"] = rw * 1e3;
    state.counters["ratio_read_write"] = rw > 0.0 ? ft::bench::median(paths) / rw : 0.0;
    state.counters["threads"] = threads;
    state.counters["cpus"] = pinned.cpus();
}
BENCHMARK(BM_CoverageCheckCpu)
    ->ArgName("threads")
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// The GPU path: the whole check, and how much of it is the error sum over
// the read-back result (the read-back into the target's bytes is part of the
// dispatch): the executor's sum of the slot as it is, with no groups.
void BM_CoverageCheckGpu(benchmark::State& state) {
    CanvasSetup setup(ft::engine::KernelMode::Gpu);
    ft::scratch::ScrubbableSprite& c = *setup.canvas;
    std::vector<double> sums;
    ft::bench::measurePaired(
        state, 0.0,
        [&] {
            sums.push_back(ft::bench::secondsOf([&] {
                benchmark::DoNotOptimize(c.kernelProgram->dispatchAndSum(
                    c.OutMaskAbsDiffKernelId, 0, 0, 1, "resTexture", &ft::scratch::errorSumOfRow));
            }));
        },
        [&] { benchmark::DoNotOptimize(c.IsAllPainted()); });
    const double sum = ft::bench::median(sums);
    state.counters["sum_ms"] = sum * 1e3;
    state.counters["sum_share"] = state.counters["ms"] > 0 ? sum * 1e3 / state.counters["ms"] : 0.0;
}
BENCHMARK(BM_CoverageCheckGpu)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The shipped rubbing stage with the finger rubbing: every frame timed, a
// check started at the beginning, so its frame (3 s later) is among them.
void BM_RubbingStageCheckFrame(benchmark::State& state) {
    int checkLongest = 0;
    for (auto _ : state) {
        ft::engine::EngineConfig config;
        config.contentDir = content();
        config.kernels = ft::engine::KernelMode::Cpu;
        ft::engine::Engine engine(config);
        ft::scenes::load("MainStageRub.16_9");
        engine.runFrames(2);
        engine.setInputFeeder(
            [first = engine.frame() + 1](long long frame, ft::engine::InputState& in) {
                const float x = 640.0f + static_cast<float>((frame * 9) % 240) - 120.0f;
                if (frame == first) {
                    in.pointerDown({x, 360.0f});
                } else {
                    in.pointerMove({x, 360.0f});
                }
            });
        auto* canvas = ft::scenes::findFirst<ft::scratch::ScrubbableSprite>();
        canvas->StartCheckPainted();
        std::vector<double> frames;
        for (int i = 0; i < 200; ++i) {
            frames.push_back(ft::bench::secondsOf([&] { engine.runFrame(); }));
        }
        // The check runs 3 s (180 frames) after it started.
        const double checkFrame = frames[179];
        std::vector<double> others = frames;
        others.erase(others.begin() + 179);
        state.SetIterationTime(checkFrame);
        state.counters["check_frame_ms"] = checkFrame * 1e3;
        state.counters["longest_other_ms"] = *std::max_element(others.begin(), others.end()) * 1e3;
        state.counters["median_frame_ms"] = ft::bench::median(others) * 1e3;
        checkLongest += checkFrame >= *std::max_element(others.begin(), others.end()) ? 1 : 0;
    }
    // In how many of the runs the check's frame was the longest of its 200.
    state.counters["check_longest_runs"] = checkLongest;
    state.counters["runs"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_RubbingStageCheckFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
