// The longest main-thread frame of a whole play-through: from the menu every
// tracing category and the drawing stages, then the picture screen's
// colouring and the matching scenes, each by its shipped input script, with
// the scene changes, settings commits and video starts they make, on one
// engine and one data folder. Each frame is cut into its steps by hooks that
// run last in each of them, and the scene manager's own clock says how much
// of a frame went to building, joining and (headless) waiting for scenes, so
// the longest frame is reported with where its time went.
//
// Two ways of running: settled:0 as a window runs (a frame every 1/60 s,
// background loads joining once built), settled:1 as the program runs
// headless (frames back to back, the end of a frame waiting for a
// background load to be built, so runs are the same frame for frame).
// Goal: no frame over 8.3 ms (half a frame at 60 frames a second), so
// `ratio` is the longest frame over 8.3 ms and `goal` is 1; `floor_ms` is the
// median frame of the same run, for context.
//
// Also the settings commit's cost to the frame, against the same commit
// waited for until it is on disk (what the frame waited for before the
// writer thread).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/paired.h"
#include "engine/core/engine.h"
#include "engine/core/file_io.h"
#include "engine/core/input_script.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/store/settings_store.h"
#include "platform/scene.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Segment {
    const char* scene;   // where the script starts
    const char* script;  // content/scripts/NAME.script
    int width;
    int height;
    int extraFrames;  // after the script's last line, for its finale
};

// The tracing and drawing scripts are written for 1920 x 1080, the
// colouring ones for 1280 x 720.
constexpr Segment kPlayThrough[] = {
    {"Mainmenu", "Straight.16_9", 1920, 1080, 180}, {"Mainmenu", "Diagonals.16_9", 1920, 1080, 180},
    {"Mainmenu", "Curves.16_9", 1920, 1080, 180},   {"Mainmenu", "Drawing.16_9", 1920, 1080, 30},
    {"Pictures", "Pictures.16_9", 1280, 720, 30},   {"Main.16_9", "Main.16_9", 1280, 720, 30},
};

// The steps of one frame, in milliseconds.
struct FrameCost {
    double total = 0.0;
    double input = 0.0;     // the frame's start: clock, input, interface input
    double update = 0.0;    // onStart, onFrame, routines, sound, video, animation
    double end = 0.0;       // destruction, scene changes, the settings commit, drawing
    double building = 0.0;  // of these: scenes built (or taken ready-built) for loads at once
    double joining = 0.0;   // scenes joining the game
    double settling = 0.0;  // headless only: waiting for a background build to finish
    std::string scene;
    long long frame = 0;
};

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The frame of the script's last line.
int lastFrameOf(const std::string& text) {
    int last = 0;
    for (std::size_t at = text.find("at "); at != std::string::npos; at = text.find("\nat ", at)) {
        at += text[at] == '\n' ? 4 : 3;
        last = std::max(last, std::atoi(text.c_str() + at));
    }
    return last;
}

void BM_PlayThroughLongestFrame(benchmark::State& state) {
    const fs::path content = fs::path(FT_SOURCE_DIR) / "content";
    std::vector<FrameCost> longest;
    std::vector<double> frames;
    long long builtHere = 0;
    long long builtAhead = 0;
    for (auto _ : state) {
        const fs::path data =
            fs::temp_directory_path() / ("ft-play-through-" + std::to_string(::getpid()));
        fs::remove_all(data);
        ft::engine::LogCapture quiet;  // the run's own info lines
        ft::engine::setLogToStderr(false);
        ft::engine::EngineConfig config;
        config.contentDir = content;
        config.settingsFile = data / "settings.db";
        config.date = ft::LocalDate{2021, 3, 5};
        // 1: as the program runs headless, frames back to back, the end of a
        // frame waiting for a background load to be built; 0: as a window
        // runs, a frame every 1/60 s, background loads joining when built.
        const bool settled = state.range(0) == 1;
        config.settleBackgroundLoads = settled;
        FrameCost worst;
        {
            ft::engine::Engine engine(config);
            Clock::time_point marks[4];
            engine.addHook(ft::engine::Hook::BeforeFrame, [&] { marks[1] = Clock::now(); });
            engine.addHook(ft::engine::Hook::AfterFrame, [&] { marks[2] = Clock::now(); });
            engine.addHook(ft::engine::Hook::EndOfFrame, [&] { marks[3] = Clock::now(); });
            const ft::engine::SceneManager& scenes = engine.sceneManager();
            for (const Segment& segment : kPlayThrough) {
                const std::string text = ft::engine::readBoundedFile(
                    content / "scripts" / (std::string(segment.script) + ".script"),
                    ft::engine::InputScript::kMaxScriptBytes);
                const auto script = ft::engine::InputScript::parse(text, segment.script);
                const int last = lastFrameOf(text) + segment.extraFrames;
                engine.setScreenSize(segment.width, segment.height);
                engine.setInputFeeder({});
                engine.sceneManager().loadNow(segment.scene);
                const long long first = engine.frame() + 1;
                engine.setInputFeeder(
                    [&script, first](long long frame, ft::engine::InputState& in) {
                        script.feed(frame - first, in);
                    });
                auto next = Clock::now();
                for (int i = 0; i <= last; ++i) {
                    if (!settled) {
                        next += std::chrono::microseconds(16667);
                        std::this_thread::sleep_until(next);
                    }
                    const auto before = scenes.costs();
                    marks[0] = Clock::now();
                    engine.runFrame();
                    const auto after = Clock::now();
                    FrameCost cost;
                    cost.total = ms(marks[0], after);
                    cost.input = ms(marks[0], marks[1]);
                    cost.update = ms(marks[1], marks[2]);
                    cost.end = ms(marks[2], after);
                    cost.building = (scenes.costs().buildSeconds - before.buildSeconds) * 1e3;
                    cost.joining = (scenes.costs().joinSeconds - before.joinSeconds) * 1e3;
                    cost.settling = (scenes.costs().settleSeconds - before.settleSeconds) * 1e3;
                    frames.push_back(cost.total);
                    if (cost.total > worst.total) {
                        const ft::Scene* active = engine.world().active();
                        cost.scene = std::string(segment.script) + " in " +
                                     (active ? active->name() : std::string("-"));
                        cost.frame = i;
                        worst = cost;
                    }
                }
            }
            builtHere = scenes.costs().builtHere;
            builtAhead = scenes.costs().builtAhead;
        }
        ft::engine::setLogToStderr(true);
        fs::remove_all(data);
        longest.push_back(worst);
        state.SetIterationTime(worst.total / 1e3);
    }
    const auto worst =
        *std::max_element(longest.begin(), longest.end(),
                          [](const FrameCost& a, const FrameCost& b) { return a.total < b.total; });
    state.counters["floor_ms"] = ft::bench::median(frames);
    state.counters["ms"] = worst.total;
    state.counters["ratio"] = worst.total / 8.3;
    state.counters["goal"] = 1.0;
    state.counters["input_ms"] = worst.input;
    state.counters["update_ms"] = worst.update;
    state.counters["end_ms"] = worst.end;
    state.counters["building_ms"] = worst.building;
    state.counters["joining_ms"] = worst.joining;
    state.counters["settling_ms"] = worst.settling;
    state.counters["frames"] =
        static_cast<double>(frames.size()) / static_cast<double>(state.iterations());
    state.counters["built_here"] = static_cast<double>(builtHere);
    state.counters["built_ahead"] = static_cast<double>(builtAhead);
    state.SetLabel("longest: frame " + std::to_string(worst.frame) + " of " + worst.scene);
}
BENCHMARK(BM_PlayThroughLongestFrame)
    ->ArgName("settled")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// What a settings commit costs the frame: a stage completion's six record
// keys changed and committed. The floor is the same commit waited for until
// it is on disk, which is what the frame used to wait for when the commit
// was written on the main thread; the path is the commit alone, handed to
// the writer thread (ratio below 1: the frame no longer waits for the disk).
void BM_SettingsCommitMainThread(benchmark::State& state) {
    const fs::path data =
        fs::temp_directory_path() / ("ft-commit-bench-" + std::to_string(::getpid()));
    fs::remove_all(data);
    {
        ft::engine::SettingsStore store(data / "settings.db");
        int n = 0;
        const auto change = [&] {
            ++n;
            for (const char* key :
                 {"StraightBestTime", "StraightSaveTime", "StraightSaveBestTime",
                  "StraightSaveBestDate", "StraightSaveLastTime", "StraightSaveLastDate"}) {
                store.setInt(key, n);
            }
        };
        std::vector<double> waited;
        std::vector<double> handed;
        std::vector<double> written;
        for (auto _ : state) {
            change();
            waited.push_back(ft::bench::secondsOf([&] {
                store.commit();
                store.flush();
            }));
            change();
            handed.push_back(ft::bench::secondsOf([&] { store.commit(); }));
            // The writer's own time, off the frame, before the next round.
            written.push_back(ft::bench::secondsOf([&] { store.flush(); }));
            state.SetIterationTime(handed.back());
        }
        ft::bench::reportMedians(state, waited, handed, 0.1);
        state.counters["writer_ms"] = ft::bench::median(written) * 1e3;
    }
    fs::remove_all(data);
}
BENCHMARK(BM_SettingsCommitMainThread)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

}  // namespace
