// Soak run: visits every scene it finds in content/scenes with seeded random
// touches and pointer presses, for a number of frames: first a short tour of
// every scene at every screen shape in every language, then visits of every scene in name
// order, round again, the shapes taking turns a round each (soak_plan.h);
// draws the last frame of every visit. Meant for the sanitizer build, which
// stops the run at the first memory or undefined-behaviour fault. Prints a
// line of memory figures after the tour and after every round of the scenes,
// and the peak memory after 10^4 frames, after the first full round (every
// scene at every shape) and at the end, so a leak shows as growth between
// them. SIGTERM, SIGINT and SIGHUP end the run after the frame in progress,
// with its figures so far.
//
//   ft_soak [--frames N | --rounds R] [--seed S] [--frames-per-scene F]
//           [--tour-frames T] [--content DIR] [--allocator-stats]
//
// --rounds R runs the tour and then R visits of every scene (R x scenes x F
// frames). --tour-frames sets the frames of a tour visit (0: no tour).
// --content plays another content folder than the source tree's (a copy of
// it, so a long run is not changed under it by a checkout).
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/stop_signals.h"
#include "engine/core/asset_cache.h"
#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/draw/renderer.h"
#include "engine/store/settings_store.h"
#include "engine/ui/text_render.h"
#include "records/settings_keys.h"
#include "reliability/soak_hand.h"
#include "reliability/soak_memory.h"
#include "reliability/soak_plan.h"

namespace {

namespace fs = std::filesystem;
using namespace ft::reliability;

struct Shape {
    int width;
    int height;
};
// The launcher's three shapes: 16:9, 18:10 (2.0 wide to high; 1.8 is its
// narrowest) and 4:3.
constexpr Shape kShapes[] = {{1920, 1080}, {2000, 1000}, {1024, 768}};
// Thai, English, Chinese: the numbers the language screen stores.
constexpr int kLanguages = 3;

struct Options {
    long long frames = 3000;
    long long rounds = 0;
    long long perScene = 300;
    // 3 shapes x 3 languages x 76 scenes x 14 frames = 9,576 frames: within
    // the first 10^4. A visit draws its last frame only.
    long long tourFrames = 14;
    unsigned seed = 1;
    bool allocatorStats = false;
    fs::path content = fs::path(FT_SOURCE_DIR) / "content";
};

std::optional<long long> count(std::string_view text, long long least) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < least) {
        return std::nullopt;
    }
    return value;
}

// The options, or nothing after one line on stderr.
std::optional<Options> readOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--allocator-stats") {
            o.allocatorStats = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "ft_soak: " << option << " needs a value\n";
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        std::optional<long long> number;
        if (option == "--content") {
            o.content = fs::path(value);
            continue;
        }
        if (option == "--frames" || option == "--rounds" || option == "--tour-frames") {
            number = count(value, 0);
        } else if (option == "--frames-per-scene") {
            number = count(value, 1);
        } else if (option == "--seed") {
            number = count(value, 0);
            if (number && *number > UINT32_MAX) {
                number.reset();
            }
        } else {
            std::cerr << "ft_soak: unknown option " << option << "\n";
            return std::nullopt;
        }
        if (!number) {
            std::cerr << "ft_soak: " << option << " takes a whole number, not \"" << value
                      << "\"\n";
            return std::nullopt;
        }
        if (option == "--frames") {
            o.frames = *number;
        } else if (option == "--rounds") {
            o.rounds = *number;
        } else if (option == "--tour-frames") {
            o.tourFrames = *number;
        } else if (option == "--frames-per-scene") {
            o.perScene = *number;
        } else {
            o.seed = static_cast<unsigned>(*number);
        }
    }
    return o;
}

std::vector<std::string> sceneNames(const fs::path& content) {
    std::vector<std::string> scenes;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(content / "scenes", ec)) {
        if (entry.path().extension() == ".json") {
            scenes.push_back(entry.path().stem().string());
        }
    }
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

// One line of memory figures: memory now and at its peak, the heap, and the
// caches that could grow with the run.
void printRound(ft::engine::Engine& engine, const std::string& what, long long done) {
    const Heap now = heap();
    const ft::engine::TextRasteriser& text = ft::engine::textRasteriser(engine);
    std::cout << what << ": " << done << " frames, memory " << mib(residentKib()) << ", peak "
              << mib(peakResidentKib()) << ", heap " << mib(now.liveKib) << " live of "
              << mib(now.heldKib) << " held, " << engine.assets().size() << " assets cached, "
              << text.openFonts() << " fonts open, " << text.cachedImages() << " text images of "
              << mib(static_cast<long>(text.cachedImageBytes() / 1024)) << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = readOptions(argc, argv);
    if (!options) {
        return 2;
    }
    const Options& o = *options;
    const std::vector<std::string> scenes = sceneNames(o.content);
    if (scenes.empty()) {
        std::cerr << "ft_soak: no scenes in " << (o.content / "scenes").string() << "\n";
        return 2;
    }
    const std::size_t shapes = std::size(kShapes);
    long long frames = o.frames;
    if (o.rounds > 0) {
        frames = o.tourFrames * static_cast<long long>(scenes.size() * shapes * kLanguages) +
                 o.rounds * static_cast<long long>(scenes.size()) * o.perScene;
    }
    const std::vector<Visit> visits =
        soakVisits(scenes.size(), shapes, kLanguages, o.tourFrames, o.perScene, frames);
    const fs::path work = fs::temp_directory_path() / ("ft-soak-" + std::to_string(::getpid()));
    fs::create_directories(work);

    // Before the engine starts SDL, which would take these signals for itself.
    ft::app::installStopSignals();
    ft::engine::setLogToStderr(false);
    ft::engine::LogCapture log;
    long long errors = 0;
    long long warnings = 0;
    int refused = 0;
    long peakAt10k = -1;
    long peakAfterRound = -1;
    long peakAt1m = -1;
    long long done = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        ft::engine::EngineConfig config;
        config.contentDir = o.content;
        config.settingsFile = work / "settings.db";
        config.date = ft::LocalDate{2021, 3, 5};
        config.settleBackgroundLoads = true;
        ft::engine::Engine engine(config);
        RandomHand hand(o.seed);
        Shape shape = kShapes[0];
        engine.setInputFeeder([&](long long, ft::engine::InputState& input) {
            hand.feed(input, shape.width, shape.height);
        });
        std::size_t round = 0;
        for (const Visit& visit : visits) {
            if (ft::app::stopRequested()) {
                break;
            }
            const std::string& name = scenes[visit.scene];
            shape = kShapes[visit.shape];
            engine.setScreenSize(shape.width, shape.height);
            if (visit.tour) {
                // What the language screen stores; every screen that starts shows it.
                engine.settings().setInt(ft::records::kCurrentLanguage,
                                         static_cast<int>(visit.language));
            }
            if (!engine.sceneManager().loadNow(name)) {
                std::cerr << "ft_soak: the shipped scene " << name << " does not load\n";
                ++refused;
            }
            ft::engine::requestScreenshotAt(engine, engine.frame() + visit.frames,
                                            work / "last.png");
            for (long long i = 0; i < visit.frames && !ft::app::stopRequested(); ++i) {
                engine.runFrame();
                if (++done == 10'000) {
                    peakAt10k = peakResidentKib();
                } else if (done == 1'000'000) {
                    peakAt1m = peakResidentKib();
                }
            }
            // Count and drop the log lines as we go, so they do not grow.
            errors += log.count(ft::log::Level::Error);
            warnings += log.count(ft::log::Level::Warning);
            log.clear();
            if (!visit.endsRound) {
                continue;
            }
            if (!visit.tour && ++round == shapes) {
                peakAfterRound = peakResidentKib();
            }
            printRound(engine, visit.tour ? "tour" : "round " + std::to_string(round), done);
            if (o.allocatorStats && !printAllocatorStats()) {
                std::cerr << "ft_soak: --allocator-stats needs the sanitizer build\n";
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (const int sig = ft::app::stopSignal(); sig != 0) {
        std::cout << "stopped by signal " << sig << " after " << done << " of " << frames
                  << " frames\n";
    }
    std::cout << "frames: " << done << " over " << scenes.size() << " scenes (seed " << o.seed
              << ", a tour of " << o.tourFrames << " frames a visit, then " << o.perScene
              << " frames a visit)\n"
              << "peak memory after 10^4 frames: " << mib(peakAt10k)
              << "\npeak memory after the first full round (every scene at every shape): "
              << mib(peakAfterRound) << "\npeak memory after 10^6 frames: " << mib(peakAt1m)
              << "\npeak memory at the end: " << mib(peakResidentKib()) << "\n"
              << "log lines: " << errors << " errors, " << warnings << " warnings\n"
              << "scenes that did not load: " << refused << "\n"
              << "seconds: " << seconds << "\n";
    std::error_code ec;
    fs::remove_all(work, ec);
    return refused == 0 ? 0 : 1;
}
