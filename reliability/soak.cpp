// Soak run: visits every scene it finds in content/scenes, in name order and
// round again, at the three screen shapes in turn, with seeded random
// touches and pointer presses, for a number of frames; draws the last frame
// of every visit. Meant for the sanitizer build, which stops the run at the
// first memory or undefined-behaviour fault. Prints a line of memory figures
// after every round of the scenes, and the peak memory after 10^4 frames,
// after the first full round (every scene at all three shapes) and at the
// end, so a leak shows as growth between them.
//
//   ft_soak [--frames N | --rounds R] [--seed S] [--frames-per-scene F] [--content DIR]
//
// --rounds R runs R visits of every scene (R x scenes x F frames). --content
// plays another content folder than the source tree's (a copy of it, so a
// long run is not changed under it by a checkout).
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset_cache.h"
#include "engine/core/engine.h"
#include "engine/core/input_state.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/draw/renderer.h"
#include "engine/ui/text_render.h"

// The address sanitizer replaces malloc and keeps its own figures of it.
#if defined(__SANITIZE_ADDRESS__)
#define FT_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FT_SOAK_ASAN 1
#endif
#endif
#ifdef FT_SOAK_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC ships the sanitizer runtime with these functions but not their header.
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
std::size_t __sanitizer_get_heap_size();
}
#endif
#endif

namespace {

namespace fs = std::filesystem;

// A memory figure of this process from /proc/self/status, in KiB: "VmHWM"
// (the peak resident memory so far) or "VmRSS" (resident now).
long statusKib(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::atol(line.c_str() + field.size() + 1);
        }
    }
    return -1;
}

long peakKib() {
    return statusKib("VmHWM");
}

std::string mib(long kib) {
    return kib < 0 ? std::string("-") : std::to_string(kib / 1024) + " MiB";
}

// The heap as its allocator sees it: the bytes handed out and not yet freed
// (live), and what the allocator holds from the system for them. Under the
// address sanitizer the second includes the freed blocks it keeps aside
// (its quarantine) before reusing them, so resident memory can rise while
// live bytes stay flat.
struct Heap {
    long liveKib;
    long heldKib;
};

Heap heap() {
#ifdef FT_SOAK_ASAN
    return {static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024),
            static_cast<long>(__sanitizer_get_heap_size() / 1024)};
#else
    const struct mallinfo2 info = ::mallinfo2();
    return {static_cast<long>((info.uordblks + info.hblkhd) / 1024),
            static_cast<long>((info.arena + info.hblkhd) / 1024)};
#endif
}

struct Shape {
    int width;
    int height;
};
constexpr Shape kShapes[] = {{1920, 1080}, {1800, 1000}, {1024, 768}};

// One finger and the pointer, each pressing, moving and lifting at random.
class RandomHand {
public:
    explicit RandomHand(unsigned seed) : random_(seed) {}

    void feed(ft::engine::InputState& input, int width, int height) {
        std::uniform_real_distribution<float> x(0.0f, static_cast<float>(width));
        std::uniform_real_distribution<float> y(0.0f, static_cast<float>(height));
        std::uniform_real_distribution<float> step(-40.0f, 40.0f);
        std::uniform_real_distribution<float> chance(0.0f, 1.0f);
        auto clamp = [&](ft::Vec2 p) {
            return ft::Vec2{std::clamp(p.x, 0.0f, static_cast<float>(width)),
                            std::clamp(p.y, 0.0f, static_cast<float>(height))};
        };
        if (!fingerDown_) {
            if (chance(random_) < 0.05f) {
                finger_ = {x(random_), y(random_)};
                input.touchEvent(0, ft::TouchPhase::Began, finger_);
                fingerDown_ = true;
            }
        } else if (chance(random_) < 0.02f) {
            input.touchEvent(
                0, chance(random_) < 0.9f ? ft::TouchPhase::Ended : ft::TouchPhase::Cancelled,
                finger_);
            fingerDown_ = false;
        } else if (chance(random_) < 0.8f) {
            finger_ = clamp({finger_.x + step(random_), finger_.y + step(random_)});
            input.touchEvent(0, ft::TouchPhase::Moved, finger_);
        }
        if (!pointerDown_) {
            if (chance(random_) < 0.03f) {
                pointer_ = {x(random_), y(random_)};
                input.pointerDown(pointer_);
                pointerDown_ = true;
            }
        } else if (chance(random_) < 0.1f) {
            input.pointerUp(pointer_);
            pointerDown_ = false;
        } else {
            pointer_ = clamp({pointer_.x + step(random_), pointer_.y + step(random_)});
            input.pointerMove(pointer_);
        }
    }

private:
    std::mt19937 random_;
    bool fingerDown_ = false;
    bool pointerDown_ = false;
    ft::Vec2 finger_{0.0f, 0.0f};
    ft::Vec2 pointer_{0.0f, 0.0f};
};

}  // namespace

int main(int argc, char** argv) {
    long long frames = 3000;
    long long rounds = 0;
    long long perScene = 300;
    unsigned seed = 1;
    bool allocatorStats = false;
    fs::path content = fs::path(FT_SOURCE_DIR) / "content";
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--allocator-stats") {
            allocatorStats = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "ft_soak: " << option << " needs a value\n";
            return 2;
        }
        if (option == "--frames") {
            frames = std::atoll(argv[i + 1]);
        } else if (option == "--rounds") {
            rounds = std::atoll(argv[i + 1]);
        } else if (option == "--frames-per-scene") {
            perScene = std::max(1LL, std::atoll(argv[i + 1]));
        } else if (option == "--content") {
            content = argv[i + 1];
        } else if (option == "--seed") {
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        } else {
            std::cerr << "ft_soak: unknown option " << option << "\n";
            return 2;
        }
    }
    std::vector<std::string> scenes;
    for (const auto& entry : fs::directory_iterator(content / "scenes")) {
        if (entry.path().extension() == ".json") {
            scenes.push_back(entry.path().stem().string());
        }
    }
    std::sort(scenes.begin(), scenes.end());
    if (rounds > 0) {
        frames = rounds * static_cast<long long>(scenes.size()) * perScene;
    }
    const fs::path work = fs::temp_directory_path() / ("ft-soak-" + std::to_string(::getpid()));
    fs::create_directories(work);

    ft::engine::setLogToStderr(false);
    ft::engine::LogCapture log;
    long long errors = 0;
    long long warnings = 0;
    int refused = 0;
    long peakAt10k = -1;
    long peakAfterRound = -1;
    long peakAt1m = -1;
    const auto start = std::chrono::steady_clock::now();
    {
        ft::engine::EngineConfig config;
        config.contentDir = content;
        config.settingsFile = work / "settings.db";
        config.date = ft::LocalDate{2021, 3, 5};
        config.settleBackgroundLoads = true;
        ft::engine::Engine engine(config);
        RandomHand hand(seed);
        Shape shape = kShapes[0];
        engine.setInputFeeder([&](long long, ft::engine::InputState& input) {
            hand.feed(input, shape.width, shape.height);
        });
        long long done = 0;
        for (std::size_t visit = 0; done < frames; ++visit) {
            const std::string& name = scenes[visit % scenes.size()];
            shape = kShapes[(visit / scenes.size()) % std::size(kShapes)];
            engine.setScreenSize(shape.width, shape.height);
            if (!engine.sceneManager().loadNow(name)) {
                std::cerr << "ft_soak: the shipped scene " << name << " does not load\n";
                ++refused;
            }
            const long long count = std::min(perScene, frames - done);
            ft::engine::requestScreenshotAt(engine, engine.frame() + count, work / "last.png");
            for (long long i = 0; i < count; ++i) {
                engine.runFrame();
                if (++done == 10'000) {
                    peakAt10k = peakKib();
                } else if (done == 1'000'000) {
                    peakAt1m = peakKib();
                }
            }
            // Count and drop the log lines as we go, so they do not grow.
            errors += log.count(ft::log::Level::Error);
            warnings += log.count(ft::log::Level::Warning);
            log.clear();
            // One line a round (every scene at one shape), so growth shows
            // where it happens: memory now and at its peak, the heap, and the
            // caches that could grow with the run.
            if (visit % scenes.size() == scenes.size() - 1) {
                const std::size_t round = visit / scenes.size() + 1;
                if (round == 3) {
                    peakAfterRound = peakKib();
                }
                const Heap now = heap();
                const ft::engine::TextRasteriser& text = ft::engine::textRasteriser(engine);
                std::cout << "round " << round << ": " << done << " frames, memory "
                          << mib(statusKib("VmRSS")) << ", peak " << mib(peakKib()) << ", heap "
                          << mib(now.liveKib) << " live of " << mib(now.heldKib) << " held, "
                          << engine.assets().size() << " assets cached, " << text.openFonts()
                          << " fonts open, " << text.cachedImages() << " text images of "
                          << mib(static_cast<long>(text.cachedImageBytes() / 1024)) << std::endl;
#ifdef FT_SOAK_ASAN
                if (allocatorStats) {
                    // The allocator's figures, then the live heap by where it
                    // was allocated: the places holding 90% of it, 30 at most.
                    __asan_print_accumulated_stats();
                    __sanitizer_print_memory_profile(90, 30);
                }
#else
                static_cast<void>(allocatorStats);
#endif
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "frames: " << frames << " over " << scenes.size() << " scenes (seed " << seed
              << ", " << perScene << " frames a visit)\n"
              << "peak memory after 10^4 frames: " << mib(peakAt10k)
              << "\npeak memory after the first full round (every scene at every shape): "
              << mib(peakAfterRound) << "\npeak memory after 10^6 frames: " << mib(peakAt1m)
              << "\npeak memory at the end: " << mib(peakKib()) << "\n"
              << "log lines: " << errors << " errors, " << warnings << " warnings\n"
              << "scenes that did not load: " << refused << "\n"
              << "seconds: " << seconds << "\n";
    std::error_code ec;
    fs::remove_all(work, ec);
    return refused == 0 ? 0 : 1;
}
