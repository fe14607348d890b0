// The command line of the fingertrail program.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/time.h"

namespace ft::app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    // The window (ignored headless).
    bool fullscreen = false;
    bool kiosk = false;
    bool mouseTouch = true;
    std::string scene = "Mainmenu";
    int width = 1280;
    int height = 720;
    std::optional<long long> frames;
    double fps = 60.0;
    std::string dataDir;  // empty: the user's data folder
    std::string child;    // empty: the child chosen last
    std::string contentDir;
    std::string logFile;
    std::string inputFile;
    std::string dumpSettings;
    std::string dumpScene;
    std::optional<LocalDate> date;
    engine::KernelMode kernels = engine::KernelMode::Auto;
    // Screenshots: one of the last frame at exit, and any of given frames.
    std::string screenshot;
    struct FrameShot {
        long long frame = 0;
        std::string file;
    };
    std::vector<FrameShot> screenshotsAt;
    // Scene dumps at the end of given frames, as --dump-scene writes at exit.
    std::vector<FrameShot> dumpsAt;
};

// A bad command line; the message is the one-line reason.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Options parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace ft::app
