// The longest main-thread frame of a whole play-through: from the menu every
// tracing category and the drawing stages, then the picture screen's
// colouring and the matching scenes, each by its shipped input script, with
// the scene changes, settings commits and video starts they make, on one
// engine and one data folder. Each frame is cut into its steps by hooks that
// run last in each of them, and the scene manager's own clock says how much
// of a frame went to building, joining and (headless) waiting for scenes, so
// the longest frame is reported with where its time went.
//
// Every frame is measured twice: by the wall clock and by the main thread's
// own CPU time (CLOCK_THREAD_CPUTIME_ID). On a loaded machine the wall clock
// also counts the time the thread waited for a core, so the goal is checked
// against the CPU time; the longest frame by the wall clock is reported beside
// it, each with its scene and the step of the frame it went to. A part's CPU
// time counts at most its wall time (see kCatchUpMs): `raw_cpu_ms` is the
// heaviest frame as the thread's clock said, `caught_up_ms` the most left
// out of one frame.
//
// Two ways of running: settled:0 as a window runs (a frame every 1/60 s,
// background loads joining once built), settled:1 as the program runs
// headless (frames back to back, the end of a frame waiting for a
// background load to be built, so runs are the same frame for frame).
// Goal: no frame over 8.3 ms of main-thread time (half a frame at 60 frames a
// second), so `ratio` is the frame with the most main-thread CPU time over
// 8.3 ms and `goal` is 1; `wall_ratio` is the same for the longest frame by
// the wall clock; `floor_ms` is the median frame of the same run, for context.
//
// Each part also says how long the main thread waited on another thread in
// it (`waited`): the time it was off its core, asleep, not queued for one
// (the kernel's run-queue delay, /proc/thread-self/schedstat, taken out),
// counted only in a part where the thread gave its core up of its own accord
// (a voluntary context switch: a lock, a join, a condition). `wait_ms` is the
// longest such wait in one frame of the run, printed with its frame and parts;
// the goal is none at all inside a frame.
//
// Also the settings commit's cost to the frame, against the same commit
// waited for until it is on disk (what the frame waited for before the
// writer thread).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/machine_counts.h"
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

// A point in a frame by both clocks, with the calling thread's page faults
// and context switches so far (a part whose CPU time is page faults shows
// them; one that was preempted shows involuntary switches; one that waited
// on another thread shows voluntary ones) and the time it has spent queued
// for a core.
struct Mark {
    Clock::time_point wall;
    double cpu = 0.0;  // the calling thread's CPU time, in milliseconds
    long minor = 0;
    long major = 0;
    long preempted = 0;
    long yielded = 0;     // voluntary switches: asleep on a lock, a join, a condition
    double queued = 0.0;  // run-queue delay so far, in milliseconds (0 where unknown)
};

// The calling thread's run-queue delay so far in milliseconds: the second
// field of its schedstat, updated each time it gets a core back. The file
// is kept open per thread and read again from its start.
double queuedMs() {
    thread_local const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0.0;
    }
    char text[96];
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) {
        return 0.0;
    }
    text[n] = '\0';
    char* rest = nullptr;
    std::strtoull(text, &rest, 10);  // time on a core, only updated at ticks
    return static_cast<double>(std::strtoull(rest, nullptr, 10)) / 1e6;
}

Mark now() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    rusage use{};
    ::getrusage(RUSAGE_THREAD, &use);
    return {
        Clock::now(),  static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6,
        use.ru_minflt, use.ru_majflt,
        use.ru_nivcsw, use.ru_nvcsw,
        queuedMs()};
}

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// One step or part of a frame: both clocks in milliseconds, and counts.
struct Step {
    double wall = 0.0;
    double cpu = 0.0;
    long minor = 0;
    long major = 0;
    long preempted = 0;
    long yielded = 0;
    // CPU time the thread's clock charged beyond the wall time that passed,
    // left out of `cpu` (see kCatchUpMs).
    double caughtUp = 0.0;
    // Time asleep waiting on another thread (see partBetween).
    double waited = 0.0;

    void add(const Mark& a, const Mark& b) {
        wall += ms(a.wall, b.wall);
        cpu += b.cpu - a.cpu;
        minor += b.minor - a.minor;
        major += b.major - a.major;
        preempted += b.preempted - a.preempted;
        yielded += b.yielded - a.yielded;
    }
    void add(const Step& o) {
        wall += o.wall;
        cpu += o.cpu;
        caughtUp += o.caughtUp;
        waited += o.waited;
        minor += o.minor;
        major += o.major;
        preempted += o.preempted;
        yielded += o.yielded;
    }
};

using Part = ft::engine::FramePart;
constexpr std::size_t kParts = static_cast<std::size_t>(Part::OtherHook) + 1;

const char* nameOf(Part part) {
    switch (part) {
        case Part::Clock:
            return "clock";
        case Part::Feeder:
            return "script";
        case Part::Input:
            return "input";
        case Part::InterfaceInput:
            return "interface input";
        case Part::Starts:
            return "onStart";
        case Part::Drag:
            return "onDrag";
        case Part::OnFrame:
            return "onFrame";
        case Part::Routines:
            return "routines";
        case Part::Sound:
            return "sound";
        case Part::Video:
            return "video";
        case Part::Animation:
            return "animation";
        case Part::Destroyed:
            return "destruction";
        case Part::SceneChanges:
            return "scene changes";
        case Part::Commit:
            return "commit";
        case Part::AssetRelease:
            return "asset release";
        case Part::Drawing:
            return "drawing";
        case Part::LogFlush:
            return "log flush";
        case Part::OtherHook:
            break;
    }
    return "other hook";
}

// Which step of the frame a part is in.
enum class StepOf { Input, Update, End };

StepOf stepOf(Part part) {
    if (part <= Part::InterfaceInput) {
        return StepOf::Input;
    }
    if (part <= Part::Animation) {
        return StepOf::Update;
    }
    return StepOf::End;
}

std::string fixed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// No thread runs longer than the wall clock, but on a virtual machine the
// thread's CPU clock now and then stands still while its virtual CPU is held
// and then charges the whole wait at once to whatever part of the frame comes
// next (seen: 6.45 ms of CPU in a part of 0.01 ms wall, the part before it
// 6.57 ms of wall with no CPU, the other threads idle). A part's CPU time
// counts at most its wall time plus this; what is left out is printed.
constexpr double kCatchUpMs = 0.1;

// One part of a frame between two marks, its CPU time held to its wall time.
// Its wait on other threads is the wall time that was neither on a core nor
// queued for one, in a part that went to sleep of its own accord: a part
// that was only preempted, or whose virtual CPU was held, waited on nothing.
Step partBetween(const Mark& a, const Mark& b) {
    Step d;
    d.add(a, b);
    if (d.yielded > 0) {
        d.waited = std::max(0.0, d.wall - d.cpu - (b.queued - a.queued));
    }
    if (d.cpu > d.wall + kCatchUpMs) {
        d.caughtUp = d.cpu - d.wall;
        d.cpu = d.wall;
    }
    return d;
}

// The parts of one frame, filled by the engine's frame probe.
struct FrameParts {
    std::array<Step, kParts> parts{};
    Mark last;

    void start(const Mark& at) {
        parts = {};
        last = at;
    }
    void reached(Part part) {
        const Mark at = now();
        parts[static_cast<std::size_t>(part)].add(partBetween(last, at));
        last = at;
    }
};

// The steps of one frame.
struct FrameCost {
    Step total;
    Step input;   // the frame's start: clock, input, interface input
    Step update;  // onStart, onFrame, routines, sound, video, animation
    Step end;     // destruction, scene changes, the settings commit, drawing
    std::array<Step, kParts> parts{};
    double building =
        0.0;  // of these, by the wall clock: scenes built (or taken ready-built) for loads at once
    double joining = 0.0;   // scenes joining the game
    double settling = 0.0;  // headless only: waiting for a background build to finish
    std::string scene;
    long long frame = 0;
    std::string machine;  // what the machine did meanwhile (MachineCounts)

    // The step the frame's time went to most, by one clock, and the scene
    // manager's largest share of the frame (by the wall clock; a load at
    // once builds in the step that asks for it, joins are in the end).
    std::string where(double Step::*clock) const {
        std::string step = "input";
        double most = input.*clock;
        if (update.*clock > most) {
            step = "update";
            most = update.*clock;
        }
        if (end.*clock > most) {
            step = "end";
        }
        if (settling > joining && settling > building) {
            step += " (settling " + fixed(settling) + " ms)";
        } else if (joining > building) {
            step += " (joining " + fixed(joining) + " ms)";
        } else if (building > 0.0) {
            step += " (building " + fixed(building) + " ms)";
        }
        return step;
    }
    // The parts that took 0.05 ms or more by either clock, heaviest first by
    // `clock`, each with both clocks and its faults and preemptions.
    std::string breakdown(double Step::*clock) const {
        std::array<std::size_t, kParts> order{};
        for (std::size_t i = 0; i < kParts; ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return parts[a].*clock > parts[b].*clock; });
        std::string text;
        for (std::size_t i : order) {
            const Step& p = parts[i];
            if (p.cpu < 0.05 && p.wall < 0.05 && p.minor + p.major == 0) {
                continue;
            }
            text += text.empty() ? "" : ", ";
            text += std::string(nameOf(static_cast<Part>(i))) + " " + fixed(p.cpu) + "/" +
                    fixed(p.wall);
            if (p.minor + p.major > 0) {
                text += " faults " + std::to_string(p.minor) + "+" + std::to_string(p.major);
            }
            if (p.preempted > 0) {
                text += " preempted " + std::to_string(p.preempted);
            }
            if (p.waited >= 0.05) {
                text += " waited " + fixed(p.waited);
            }
            if (p.caughtUp > 0.0) {
                text += " (and " + fixed(p.caughtUp) + " the CPU clock caught up, left out)";
            }
        }
        return text;
    }
    std::string describe(double Step::*clock) const {
        return "frame " + std::to_string(frame) + " of " + scene + ", " + fixed(total.*clock) +
               " ms, most in " + where(clock) + "; wall " + fixed(total.wall) +
               " ms, main-thread CPU " + fixed(total.cpu) + " ms, waited " + fixed(total.waited) +
               " ms; parts (CPU/wall ms): " + breakdown(clock) + "; " + machine;
    }
};

// The frame of the script's last line.
int lastFrameOf(const std::string& text) {
    int last = 0;
    for (std::size_t at = text.find("at "); at != std::string::npos; at = text.find("\nat ", at)) {
        at += text[at] == '\n' ? 4 : 3;
        last = std::max(last, std::atoi(text.c_str() + at));
    }
    return last;
}

// The few frames with the most main-thread time, for where to look next.
constexpr std::size_t kReported = 5;
// Every frame over this much main-thread CPU time is printed as it happens,
// with its parts.
constexpr double kHeavyMs = 5.0;

void keepHeaviest(std::vector<FrameCost>& heaviest, const FrameCost& cost) {
    heaviest.push_back(cost);
    std::sort(heaviest.begin(), heaviest.end(),
              [](const FrameCost& a, const FrameCost& b) { return a.total.cpu > b.total.cpu; });
    if (heaviest.size() > kReported) {
        heaviest.pop_back();
    }
}

void BM_PlayThroughLongestFrame(benchmark::State& state) {
    const fs::path content = fs::path(FT_SOURCE_DIR) / "content";
    std::vector<FrameCost> longest;   // by the wall clock, one per run
    std::vector<FrameCost> heaviest;  // by main-thread CPU time, over every run
    FrameCost longestWait;            // by the main thread's wait on others, over every run
    std::vector<double> frames;
    double rawCpu = 0.0;    // the most main-thread CPU time of a frame as its clock said
    double caughtUp = 0.0;  // the most left out of a frame (kCatchUpMs)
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
            FrameParts probe;
            ft::bench::MachineCounts machine;
            engine.setFrameProbe([&probe](Part part) { probe.reached(part); });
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
                    machine.before();
                    const Mark start = now();
                    probe.start(start);
                    engine.runFrame();
                    const Mark after = now();
                    machine.after();
                    FrameCost cost;
                    cost.total.add(start, after);
                    cost.parts = probe.parts;
                    // What follows the last part (the probe's own return).
                    cost.parts[static_cast<std::size_t>(Part::LogFlush)].add(
                        partBetween(probe.last, after));
                    for (std::size_t p = 0; p < kParts; ++p) {
                        const StepOf step = stepOf(static_cast<Part>(p));
                        (step == StepOf::Input    ? cost.input
                         : step == StepOf::Update ? cost.update
                                                  : cost.end)
                            .add(cost.parts[p]);
                        cost.total.caughtUp += cost.parts[p].caughtUp;
                        cost.total.waited += cost.parts[p].waited;
                    }
                    rawCpu = std::max(rawCpu, cost.total.cpu);
                    cost.total.cpu -= cost.total.caughtUp;
                    caughtUp = std::max(caughtUp, cost.total.caughtUp);
                    cost.building = (scenes.costs().buildSeconds - before.buildSeconds) * 1e3;
                    cost.joining = (scenes.costs().joinSeconds - before.joinSeconds) * 1e3;
                    cost.settling = (scenes.costs().settleSeconds - before.settleSeconds) * 1e3;
                    frames.push_back(cost.total.wall);
                    const bool longer = cost.total.wall > worst.total.wall;
                    const bool waitedLonger = cost.total.waited > longestWait.total.waited;
                    const bool heavier =
                        heaviest.size() < kReported || cost.total.cpu > heaviest.back().total.cpu;
                    // By the clock as it said, so a frame with time left out is printed too.
                    const bool heavy = cost.total.cpu + cost.total.caughtUp > kHeavyMs;
                    if (longer || heavier || heavy || waitedLonger) {
                        const ft::Scene* active = engine.world().active();
                        cost.scene = std::string(segment.script) + " in " +
                                     (active ? active->name() : std::string("-"));
                        cost.frame = i;
                        cost.machine = machine.describe();
                    }
                    if (longer) {
                        worst = cost;
                    }
                    if (waitedLonger) {
                        longestWait = cost;
                    }
                    if (heavier) {
                        keepHeaviest(heaviest, cost);
                    }
                    if (heavy) {
                        std::fprintf(stderr, "  settled:%d, over %.0f ms of main-thread CPU: %s\n",
                                     static_cast<int>(state.range(0)), kHeavyMs,
                                     cost.describe(&Step::cpu).c_str());
                    }
                }
            }
            builtHere = scenes.costs().builtHere;
            builtAhead = scenes.costs().builtAhead;
        }
        ft::engine::setLogToStderr(true);
        fs::remove_all(data);
        longest.push_back(worst);
        state.SetIterationTime(worst.total.wall / 1e3);
    }
    const auto worst = *std::max_element(
        longest.begin(), longest.end(),
        [](const FrameCost& a, const FrameCost& b) { return a.total.wall < b.total.wall; });
    const FrameCost heaviestFrame = heaviest.empty() ? FrameCost{} : heaviest.front();
    state.counters["floor_ms"] = ft::bench::median(frames);
    state.counters["cpu_ms"] = heaviestFrame.total.cpu;
    state.counters["ratio"] = heaviestFrame.total.cpu / 8.3;
    state.counters["raw_cpu_ms"] = rawCpu;
    state.counters["caught_up_ms"] = caughtUp;
    state.counters["goal"] = 1.0;
    state.counters["wait_ms"] = longestWait.total.waited;
    state.counters["ms"] = worst.total.wall;
    state.counters["wall_ratio"] = worst.total.wall / 8.3;
    state.counters["input_ms"] = worst.input.wall;
    state.counters["update_ms"] = worst.update.wall;
    state.counters["end_ms"] = worst.end.wall;
    state.counters["building_ms"] = worst.building;
    state.counters["joining_ms"] = worst.joining;
    state.counters["settling_ms"] = worst.settling;
    state.counters["frames"] =
        static_cast<double>(frames.size()) / static_cast<double>(state.iterations());
    state.counters["built_here"] = static_cast<double>(builtHere);
    state.counters["built_ahead"] = static_cast<double>(builtAhead);
    state.SetLabel("by main-thread CPU: " + heaviestFrame.describe(&Step::cpu) +
                   " | by wall: " + worst.describe(&Step::wall));
    std::fprintf(
        stderr, "  settled:%d, longest wait on another thread: %s\n",
        static_cast<int>(state.range(0)),
        longestWait.total.waited > 0.0 ? longestWait.describe(&Step::waited).c_str() : "none");
    // The next frames by main-thread time, on their own lines.
    for (std::size_t i = 1; i < heaviest.size(); ++i) {
        std::fprintf(stderr, "  settled:%d, next by main-thread CPU: %s\n",
                     static_cast<int>(state.range(0)), heaviest[i].describe(&Step::cpu).c_str());
    }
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
