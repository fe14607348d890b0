// The runner around the engine: the windowed game, or a headless run.
#include "app/runner.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/stop_signals.h"
#include "children/child_name.h"
#include "engine/core/children.h"
#include "engine/core/engine.h"
#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/input_script.h"
#include "engine/core/log_sink.h"
#include "engine/core/process_clock.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_prefetch.h"
#include "engine/core/world.h"
#include "engine/draw/renderer.h"
#include "engine/media/audio_output.h"
#include "engine/scenes/dump.h"
#include "engine/ui/text_render.h"
#include "engine/window/frame_pacer.h"
#include "engine/window/window.h"
#include "platform/log.h"

namespace ft::app {
namespace {

namespace fs = std::filesystem;

constexpr long long kDefaultHeadlessFrames = 600;

// The one line a run that cannot go on prints; it may quote outside input
// (file names, values), so it is kept to one line.
void refuse(const std::string& line) {
    std::cerr << "fingertrail: " << engine::singleLine(line) << "\n";
}

fs::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "fingertrail";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / "fingertrail";
    }
    return fs::current_path() / ".fingertrail-data";
}

// The game's content/: where an install put it, relative to the program
// (games/fingertrail finds share/fingertrail/content, wherever the tree was
// unpacked); else a content/ beside the program or in a folder above it, so
// a build folder inside the source tree and an unpacked copy of the game both
// find theirs. The program holds no path of the tree it was built from, so
// builds in different folders are the same; a build folder elsewhere names
// its content with --content. When none is found, the first place looked is
// the one the missing scene's error names.
fs::path defaultContentDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return "content";
    }
    const fs::path installed = (exe.parent_path() / FT_INSTALLED_CONTENT).lexically_normal();
    if (fs::is_directory(installed / "scenes", ec)) {
        return installed;
    }
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "content" / "scenes", ec)) {
            return dir / "content";
        }
        if (dir == dir.root_path()) {
            break;
        }
    }
    return installed;
}

// "60" or "59.94" rather than "60.000000".
std::string formatNumber(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Runs `step` with its log lines held back: when it fails, the reason (the
// last error) is the one line the caller prints; otherwise they go to
// standard error as usual. A log file gets every line either way.
bool heldBack(const std::function<bool()>& step, std::string& why) {
    std::vector<engine::LogCapture::Line> lines;
    bool done = false;
    {
        engine::LogCapture capture;
        engine::setLogToStderr(false);
        done = step();
        engine::setLogToStderr(true);
        lines = capture.lines();
    }
    if (!done) {
        for (const auto& line : lines) {
            if (line.level == log::Level::Error) {
                why = line.text;
            }
        }
        return false;
    }
    for (const auto& line : lines) {
        std::cerr << "[" << engine::levelName(line.level) << "] " << line.text << "\n";
    }
    return true;
}

bool loadFirstScene(engine::Engine& engine, const std::string& scene, std::string& why) {
    why = "cannot start scene \"" + scene + "\"";
    return heldBack([&] { return engine.sceneManager().loadNow(scene); }, why);
}

bool openWindow(engine::Engine& engine, const Options& options, std::string& why) {
    why = "no window could be opened";
    engine::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    window.kiosk = options.kiosk;
    window.mouseTouch = options.mouseTouch;
    // Loading the OpenGL driver takes tens of milliseconds that need none of
    // the scene: the first scene is read and built meanwhile on the thread
    // that builds scenes ahead (its load takes it from there), and the font
    // configuration the first frame's text needs is read on a thread too.
    window.videoStarted = [&engine, &options] {
        engine.sceneManager().prefetch().prepare(options.scene, /*takenNext=*/true);
        engine::readFontConfigurationAhead(engine);
    };
    return heldBack([&] { return engine::openWindow(engine, window); }, why);
}

// Where F12 puts a screenshot: the data folder's screenshots/, named by the
// local time, with -2, -3 ... when one second holds several.
fs::path nextScreenshotFile(const fs::path& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("fingertrail-") + stamp;
    fs::path file = folder / (base + ".png");
    std::error_code ec;
    for (int n = 2; fs::exists(file, ec); ++n) {
        file = folder / (base + "-" + std::to_string(n) + ".png");
    }
    return file;
}

// "0.314" rather than "0.314159".
std::string formatSeconds(double seconds) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(3);
    text << seconds;
    return text.str();
}

// The windowed frame loop: until the player leaves (or --frames ran out).
// The display's refresh (vsync) sets the pace; where it does not hold the
// frames back (no vsync), frames come about --fps times a second, and while
// nothing changes the loop rests until something is due
// (engine/window/frame_pacer.h). A run that names its frames (--frames, an
// input script, dumps or screenshots at given frames) never rests: its
// frames are its clock and take the time they always took.
void runWindowed(engine::Engine& engine, const Options& options, const fs::path& screenshots) {
    const bool namesFrames = options.frames || !options.inputFile.empty() ||
                             !options.dumpsAt.empty() || !options.screenshotsAt.empty();
    engine::FramePacer pacer(options.fps, !namesFrames);
    bool firstShown = false;
    for (long long n = 0; !options.frames || n < *options.frames; ++n) {
        engine.runFrame();
        if (!firstShown && engine::windowFrames(engine).presented > 0) {
            firstShown = true;
            if (const auto seconds = engine::secondsSinceProcessStart()) {
                log::info("first frame presented " + formatSeconds(*seconds) +
                          " s after the program started");
            }
        }
        if (stopRequested() || engine::windowWantsToQuit(engine)) {
            break;
        }
        if (engine::windowWantsScreenshot(engine)) {
            const fs::path file = nextScreenshotFile(screenshots);
            if (engine::saveScreenshot(engine, file)) {
                log::info("screenshot written to " + engine::excerptPath(file.string()));
            }
        }
        pacer.afterFrame(engine);
    }
    const engine::WindowFrames frames = engine::windowFrames(engine);
    log::info("the window presented " + std::to_string(frames.presented) +
              " frames and kept the picture it showed for " + std::to_string(frames.kept) +
              ", and rested " + std::to_string(pacer.rests()) + " times between frames");
}

bool writeDump(const std::string& path, const std::string& text) {
    try {
        engine::writeFileSafely(path, text);
        return true;
    } catch (const engine::FileError& e) {
        refuse("cannot write " + path + ": " + e.what());
        return false;
    }
}

// Writes the dumps at exit the command line asks for; false when one cannot
// be written.
bool finish(engine::Engine& engine, const Options& options) {
    bool written = true;
    if (!options.dumpScene.empty() && !writeDump(options.dumpScene, engine::dumpScenes(engine))) {
        written = false;
    }
    if (!options.dumpSettings.empty() &&
        !writeDump(options.dumpSettings, engine::dumpSettings(engine.settings()))) {
        written = false;
    }
    log::info("finished after " + std::to_string(engine.frame() + 1) + " frames in scene \"" +
              (engine.world().active() ? engine.world().active()->name() : std::string("-")) +
              "\"");
    return written;
}

// How a run ended, as its exit status says (docs/command-line.md). The run
// keeps the first failure: a later step does not run after one that stops
// the run, and a failure after a good run (a missing screenshot, a log file
// that stopped taking lines) still tells.
enum class Exit {
    Done = 0,
    Failed = 2,    // a bad command line, a file that cannot be read or written
    NoScene = 3,   // the first scene cannot start
    NoWindow = 4,  // the window asked for cannot be opened
};

struct Outcome {
    Exit exit = Exit::Done;
    void fail(Exit why) {
        if (exit == Exit::Done) {
            exit = why;
        }
    }
    bool ok() const { return exit == Exit::Done; }
};

// The command line read; an early exit (help, version, a usage error) when
// the run stops there.
std::optional<Exit> readCommandLine(const std::vector<std::string>& args, Options& options) {
    try {
        options = parseOptions(args);
    } catch (const UsageError& e) {
        refuse(e.what());
        return Exit::Failed;
    }
    if (options.help) {
        std::cout << usage();
        return Exit::Done;
    }
    if (options.version) {
        std::cout << "fingertrail " FT_VERSION "\n";
        return Exit::Done;
    }
    return std::nullopt;
}

bool openLog(const Options& options) {
    std::string why;
    if (!options.logFile.empty() && !engine::logToFile(options.logFile, &why)) {
        refuse("cannot write the log file " + engine::excerptPath(options.logFile) + ": " + why);
        return false;
    }
    return true;
}

bool readInputScript(const Options& options, std::optional<engine::InputScript>& script) {
    if (options.inputFile.empty()) {
        return true;
    }
    try {
        script = engine::InputScript::load(options.inputFile);
        return true;
    } catch (const std::exception& e) {
        refuse(e.what());
        return false;
    }
}

fs::path dataDirOf(const Options& options) {
    return options.dataDir.empty() ? defaultDataDir() : fs::path(options.dataDir);
}

engine::EngineConfig engineConfig(const Options& options) {
    engine::EngineConfig config;
    config.contentDir =
        options.contentDir.empty() ? defaultContentDir() : fs::path(options.contentDir);
    config.dataDir = dataDirOf(options);
    config.startAsChild = options.child;
    config.sameChildName = kids::sameName;
    // A window runs on a real clock; headless, frame n starts at n steps.
    config.fixedStep = options.headless ? 1.0 / options.fps : 0.0;
    // Headless runs are the same frame for frame, background loads included.
    config.settleBackgroundLoads = options.headless;
    config.screenWidth = options.width;
    config.screenHeight = options.height;
    config.date = options.date;
    config.kernels = options.kernels;
    return config;
}

// The window and its sound (unless headless), the input feeder, the child
// played as and the first scene, in that order: nothing runs without the
// window that was asked for.
void start(engine::Engine& engine, const Options& options,
           std::optional<engine::InputScript>& script, Outcome& outcome) {
    std::string why;
    if (!options.headless && !openWindow(engine, options, why)) {
        refuse("cannot open a window: " + why + "; --headless runs without one");
        outcome.fail(Exit::NoWindow);
    } else if (!options.headless) {
        engine::useDeviceSound(engine);
    }
    // The window's events are read first, then the script's, at the
    // start of each frame.
    const bool windowed = !options.headless && outcome.ok();
    if (windowed || script) {
        engine.setInputFeeder(
            [&engine, &script, windowed](long long frame, engine::InputState& input) {
                if (windowed) {
                    engine::pumpWindowEvents(engine, input);
                }
                if (script) {
                    script->feed(frame, input);
                }
            });
    }
    if (outcome.ok() && !options.child.empty() &&
        !engine::playAsChild(engine, options.child, kids::sameName, why)) {
        refuse(why);
        outcome.fail(Exit::Failed);
    }
    if (outcome.ok() && !loadFirstScene(engine, options.scene, why)) {
        refuse(why);
        outcome.fail(Exit::NoScene);
    }
}

// The screenshots and scene dumps asked for at given frames and at exit.
// `dumped` marks the --dump-scene-at requests written; `written` turns false
// when one of them could not be written.
void requestOutputs(engine::Engine& engine, const Options& options, std::vector<bool>& dumped,
                    bool& written) {
    for (const Options::FrameShot& shot : options.screenshotsAt) {
        engine::requestScreenshotAt(engine, shot.frame, shot.file);
    }
    // Added after the engine's own end-of-frame work, so a dump shows the
    // frame's final state, as its screenshot does.
    engine.addHook(engine::Hook::EndOfFrame, [&engine, &options, &dumped, &written] {
        for (std::size_t i = 0; i < options.dumpsAt.size(); ++i) {
            if (!dumped[i] && options.dumpsAt[i].frame == engine.frame()) {
                dumped[i] = true;
                written = writeDump(options.dumpsAt[i].file, engine::dumpScenes(engine)) && written;
            }
        }
    });
    if (!options.screenshot.empty()) {
        engine::requestScreenshotAtExit(engine, options.screenshot);
    }
}

// The frames: in the window until the player leaves, or headless for
// --frames (600 by default) unless a stop signal comes first.
void play(engine::Engine& engine, const Options& options) {
    if (!options.headless) {
        const std::string size = std::to_string(engine.config().screenWidth) + "x" +
                                 std::to_string(engine.config().screenHeight);
        log::info("running scene \"" + options.scene + "\" in a " + size + " window" +
                  (options.frames ? " for " + std::to_string(*options.frames) + " frames"
                                  : std::string()));
        runWindowed(engine, options, dataDirOf(options) / "screenshots");
        return;
    }
    const long long frames = options.frames.value_or(kDefaultHeadlessFrames);
    log::info("running scene \"" + options.scene + "\" headless for " + std::to_string(frames) +
              " frames at " + formatNumber(options.fps) + " fps");
    for (long long n = 0; n < frames && !stopRequested(); ++n) {
        engine.runFrame();
    }
}

// The exit screenshot, the dumps at exit, and an error for each frame's
// screenshot or dump the run never reached; false when any is missing.
bool finishOutputs(engine::Engine& engine, const Options& options, const std::vector<bool>& dumped,
                   bool written) {
    const bool screenshotsWritten = engine::finishScreenshots(engine);
    for (std::size_t i = 0; i < options.dumpsAt.size(); ++i) {
        if (!dumped[i]) {
            written = false;
            log::error("no scene dump of frame " + std::to_string(options.dumpsAt[i].frame) + " (" +
                       options.dumpsAt[i].file + "): the run ended after frame " +
                       std::to_string(engine.frame()));
        }
    }
    const bool finished = finish(engine, options);
    return screenshotsWritten && written && finished;
}

// One engine, from its start to its last frame's outputs.
void runEngine(const Options& options, std::optional<engine::InputScript>& script,
               Outcome& outcome) {
    // The --dump-scene-at requests written so far; outlive the engine's hooks.
    std::vector<bool> dumped(options.dumpsAt.size(), false);
    bool dumpsWritten = true;
    engine::Engine engine(engineConfig(options));
    start(engine, options, script, outcome);
    if (!outcome.ok()) {
        return;
    }
    requestOutputs(engine, options, dumped, dumpsWritten);
    play(engine, options);
    if (!finishOutputs(engine, options, dumped, dumpsWritten)) {
        outcome.fail(Exit::Failed);
    }
}

}  // namespace

int run(const std::vector<std::string>& args) {
    ignoreWriteSignals();
    Options options;
    if (const std::optional<Exit> early = readCommandLine(args, options)) {
        return static_cast<int>(*early);
    }
    if (!openLog(options)) {
        return static_cast<int>(Exit::Failed);
    }
    Outcome outcome;
    std::optional<engine::InputScript> script;
    if (!readInputScript(options, script)) {
        outcome.fail(Exit::Failed);
    } else {
        // Before anything starts SDL, which would take these signals for itself.
        installStopSignals();
        runEngine(options, script, outcome);
    }
    engine::closeLogFile();
    // A log file that stopped taking lines was said on standard error when
    // it happened; the status says it too.
    if (engine::logFileFailed()) {
        outcome.fail(Exit::Failed);
    }
    return static_cast<int>(outcome.exit);
}

}  // namespace ft::app
