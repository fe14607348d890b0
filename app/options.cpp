// Command-line parsing: every option is checked before anything runs.
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "children/child_name.h"
#include "engine/core/excerpt.h"

namespace ft::app {
namespace {

// Shared by the date, size, frame count and frame number readers. The whole text has to be the
// number: from_chars takes no leading blank or plus sign, and empty text fails. The bounds are
// inclusive and appear in the message, with option as its opening words, so callers pass phrases
// such as "--size width".
long long parseWhole(const std::string& option, const std::string& text, long long min,
                     long long max) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // ec catches text that doesn't start with a number and values too big for long long. ptr !=
    // end catches leftovers: "12x" parses as 12 but stops at the x, so it is refused rather than
    // read as 12.
    if (ec != std::errc() || ptr != end || value < min || value > max) {
        throw UsageError(option + " expects a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", got \"" + engine::excerpt(text) + "\"");
    }
    return value;
}

// Gregorian rule: 2024 is a leap year, 1900 is not (divisible by 100 but not by 400), 2000 is.
bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Accepts only the exact ten-character form with zero-padded fields, and only days that exist in
// the given month and year. Every refusal goes through fail, so the user sees one message quoting
// the whole date.
LocalDate parseDate(const std::string& text) {
    // Never returns, since it throws. The declared LocalDate result only lets callers write
    // "return fail()".
    auto fail = [&]() -> LocalDate {
        throw UsageError("--date expects a date YYYY-MM-DD, got \"" + engine::excerpt(text) + "\"");
    };
    // The length is tested first, so that indexes 4 and 7 and the substr calls below stay inside
    // the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return fail();
    }
    LocalDate d;
    // parseWhole would complain about a single field, such as "02" out of context; its error is
    // caught and replaced by the one about the full date. The minimum of 1 also turns away a field
    // with a minus sign, such as "-1" for the month.
    try {
        d.year = static_cast<int>(parseWhole("--date", text.substr(0, 4), 1, 9999));
        d.month = static_cast<int>(parseWhole("--date", text.substr(5, 2), 1, 12));
        d.day = static_cast<int>(parseWhole("--date", text.substr(8, 2), 1, 31));
    } catch (const UsageError&) {
        return fail();
    }
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is already known to be 1 to 12, which keeps the index inside the table. For
    // 2024-02-29 the limit is 29 and the date passes; for 2023-02-29 it is 28 and the date is
    // refused.
    const int limit = d.month == 2 && leapYear(d.year) ? 29 : days[d.month - 1];
    if (d.day > limit) {
        return fail();
    }
    return d;
}

// The value of --screenshot-at and --dump-scene-at: a frame, a colon, a file.
Options::FrameShot frameAndFile(const std::string& option, const std::string& v) {
    const auto colon = v.find(':');
    // A missing colon or nothing after it is refused here. An empty frame, as in ":a.png", gets
    // past this test and is refused by parseWhole below.
    if (colon == std::string::npos || colon + 1 == v.size()) {
        throw UsageError(option + " expects FRAME:FILE, got \"" + engine::excerpt(v) + "\"");
    }
    // The split is at the first colon, so a file name may hold more of them: "12:a:b.png" gives
    // frame 12 and file "a:b.png".
    return {parseWhole(option + " frame", v.substr(0, colon), 0, 1'000'000'000),
            v.substr(colon + 1)};
}

// Has the signature that kValued's function pointer requires; the option name goes unused because
// the messages spell it out. Splitting at the first x leaves "600x2" as the height of "800x600x2",
// which parseWhole refuses.
void readSize(Options& o, const std::string&, const std::string& v) {
    const auto x = v.find('x');
    if (x == std::string::npos) {
        throw UsageError("--size expects WxH, got \"" + engine::excerpt(v) + "\"");
    }
    o.width = static_cast<int>(parseWhole("--size width", v.substr(0, x), 1, 16384));
    o.height = static_cast<int>(parseWhole("--size height", v.substr(x + 1), 1, 16384));
}

// Zero is a valid count and differs from leaving the option out: o.frames then holds 0 and no
// frame is played, while an unset value lets the runner pick its own default or run until the
// window closes.
void readFrames(Options& o, const std::string&, const std::string& v) {
    o.frames = parseWhole("--frames", v, 0, 1'000'000'000);
}

void readFps(Options& o, const std::string&, const std::string& v) {
    double fps = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), fps);
    // The range test is written as a negated "inside" test because from_chars also accepts "nan".
    // Each comparison with NaN is false, so this form refuses it, while "fps < 1 || fps > 1000"
    // would let it through. The lower bound also keeps the headless step, 1.0 / fps, finite.
    if (ec != std::errc() || ptr != v.data() + v.size() || !(fps >= 1.0 && fps <= 1000.0)) {
        throw UsageError("--fps expects a number from 1 to 1000, got \"" + engine::excerpt(v) +
                         "\"");
    }
    o.fps = fps;
}

void readKernels(Options& o, const std::string&, const std::string& v) {
    if (v == "cpu") {
        o.kernels = engine::KernelMode::Cpu;
    } else if (v == "gpu") {
        o.kernels = engine::KernelMode::Gpu;
    } else if (v == "auto") {
        o.kernels = engine::KernelMode::Auto;
    } else {
        throw UsageError("--kernels expects cpu, gpu or auto, got \"" + engine::excerpt(v) + "\"");
    }
}

void readDate(Options& o, const std::string&, const std::string& v) {
    o.date = parseDate(v);
}

// A name as the grown-ups' area stores one (children/child_name.h): blanks
// at its ends trimmed, UTF-8 text of at most twenty letters.
void readChild(Options& o, const std::string& option, const std::string& v) {
    const kids::CheckedName checked = kids::checkName(v, 0, {});
    switch (checked.problem) {
        case kids::NameProblem::NotText:
            throw UsageError(option + " takes a name of UTF-8 text without control characters");
        case kids::NameProblem::TooLong:
            throw UsageError(option + " takes a name of at most " +
                             std::to_string(kids::kMaxNameLength) + " letters");
        case kids::NameProblem::Invisible:
            throw UsageError(option + " takes a name with at least one letter that shows");
        // Any other result goes on to the blank test below.
        default:
            break;
    }
    // An empty o.child means that no child was named, so a name of blanks alone must stop here
    // instead of quietly counting as no choice.
    if (checked.name.empty()) {
        throw UsageError(option + " takes a name that is not only blanks");
    }
    // Stores the checked form, not the word as typed.
    o.child = checked.name;
}

// Appends, so repeating the option adds requests in the order given. Options that set a single
// field overwrite it instead, and the last one wins.
void readScreenshotAt(Options& o, const std::string& option, const std::string& v) {
    o.screenshotsAt.push_back(frameAndFile(option, v));
}

void readDumpAt(Options& o, const std::string& option, const std::string& v) {
    o.dumpsAt.push_back(frameAndFile(option, v));
}

// Options that take no value: each sets one flag.
struct Switch {
    std::string_view name;
    // A pointer to the member to set, so one line in parseOptions serves the whole table. A new
    // switch needs only a field in Options and a row here.
    bool Options::*field;
    // Stored per row because a switch may also clear a flag: --no-mouse-touch sets mouseTouch,
    // true by default, to false.
    bool value;
};
constexpr Switch kSwitches[] = {
    {"--help", &Options::help, true},
    {"-h", &Options::help, true},
    {"--version", &Options::version, true},
    {"--headless", &Options::headless, true},
    {"--fullscreen", &Options::fullscreen, true},
    {"--kiosk", &Options::kiosk, true},
    {"--no-mouse-touch", &Options::mouseTouch, false},
};

// Options whose value is kept as given: a scene name, a folder or a file.
struct Text {
    std::string_view name;
    std::string Options::*field;
};
constexpr Text kTexts[] = {
    {"--scene", &Options::scene},          {"--data", &Options::dataDir},
    {"--content", &Options::contentDir},   {"--log", &Options::logFile},
    {"--input", &Options::inputFile},      {"--dump-settings", &Options::dumpSettings},
    {"--dump-scene", &Options::dumpScene}, {"--screenshot", &Options::screenshot},
};

// Options whose value is checked and converted.
struct Valued {
    std::string_view name;
    // Checks the value and stores it in the Options, or throws UsageError. The option name is
    // passed along for readers that serve several options through a helper.
    void (*read)(Options&, const std::string& option, const std::string& value);
};
constexpr Valued kValued[] = {
    {"--size", readSize},
    {"--frames", readFrames},
    {"--fps", readFps},
    {"--kernels", readKernels},
    {"--date", readDate},
    {"--child", readChild},
    {"--screenshot-at", readScreenshotAt},
    {"--dump-scene-at", readDumpAt},
};

// Exact, case-sensitive search that works for each of the three tables, as their rows all have a
// name. It returns nullptr when nothing matches, so "--size=800x600" is not found and ends up as
// an unknown option.
template <class Option, std::size_t N>
const Option* find(const Option (&table)[N], std::string_view name) {
    for (const Option& option : table) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

// The defaults quoted in this text are written by hand. Changing an initialiser in Options, or the
// runner's headless frame count, means changing it here too.
std::string usage() {
    return R"(Usage: fingertrail [--headless] [options]

Runs the game in a window, with sound, on a real clock. Without a window
(--headless) the frame loop runs on a fixed time step with no sound device,
so every run is the same frame for frame.

Options:
  --headless            run without a window
  --fullscreen          fill the screen instead of a window
  --kiosk               full screen for a touch-screen stand: the close
                        button, Alt-F4 and Escape do not quit; leave by holding
                        the top-right corner for three seconds or Ctrl+Shift+Q
  --no-mouse-touch      the mouse is only the pointer, never a finger (by
                        default it also acts as finger 0 when no touch device
                        is attached)
  --scene NAME          first scene to load (default: Mainmenu)
  --size WxH            screen size in pixels (default: 1280x720): the window's
                        first size, or the headless screen; the camera's aspect
                        follows the screen
  --frames N            stop after N frames (headless default: 600; a window
                        runs until it is closed)
  --fps F               frames per second: of the fixed step headless; in a
                        window, about this many at most (default: 60)
  --data DIR            folder of the stored settings (default:
                        $XDG_DATA_HOME/fingertrail or ~/.local/share/fingertrail)
  --child NAME          play as the child called NAME, who is added when no
                        child has that name yet (see Files)
  --content DIR         folder of scenes and assets (default: the game's content/)
  --log FILE            also write the log to FILE
  --input FILE          replay an input script (see input-scripts.md among the
                        game's documentation)
  --date YYYY-MM-DD     fix the local calendar date of the run
  --kernels cpu|gpu|auto
                        where kernel programs run: the CPU executor, compute
                        shaders on the renderer's OpenGL context, or the GPU
                        when that context offers compute (default: auto)
  --dump-settings FILE  at exit, write every stored setting as JSON
  --dump-scene FILE     at exit, write every loaded scene's objects and
                        components as JSON
  --screenshot FILE     at exit, write the screen as a PNG
  --screenshot-at N:FILE
                        write the screen as a PNG at the end of frame N
                        (counting from 0); may be given more than once
  --dump-scene-at N:FILE
                        write the scene dump at the end of frame N; may be
                        given more than once
  -h, --help            show this text
  --version             show the version

Keys in the window:
  F12                   save a screenshot of the window as a PNG into the data
                        folder's screenshots/ (also in a kiosk)
  Escape                leave (not in a kiosk)
  Ctrl+Shift+Q          leave, also a kiosk

Files:
  The stored settings are DIR/settings.db, with DIR the --data folder, else
  $XDG_DATA_HOME/fingertrail, else ~/.local/share/fingertrail; once a second
  child is added (or a child named), each child's are
  DIR/children/ID/settings.db, listed in DIR/children/index.db. The child's
  coloured pictures are PNG files in a folder "pictures" beside the child's
  settings.db, and the runs the grown-ups' progress charts draw are in
  history.db there. Scenes and assets come from the --content folder, else
  from the content folder installed with the program
  (../share/fingertrail/content from the program's own folder), else from a
  content folder beside the program or above it.

Exit status:
  0 after a normal run; 2 for a bad command line or input script, a log,
  dump or screenshot file that cannot be written, or a screenshot of a frame
  the run did not reach; 3 when the first scene is missing or its file is
  bad; 4 when no window can be opened (no display): nothing ran.
)";
}

// Starts from the defaults in Options and applies the words from left to right. The first bad word
// throws, so the caller never gets a half-filled result. --help does not end the parsing: a bad
// option after it is still an error.
Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty word or the next option is no value: "--dump-scene --frames 5"
        // must not write a file called "--frames", nor "--data ''" quietly
        // fall back to the user's data folder.
        auto value = [&]() -> const std::string& {
            // The index test must come first, as it guards both reads of args[i + 1]. Only a
            // double dash counts as the next option, so "--frames -5" hands "-5" to readFrames,
            // which reports the allowed range.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--")) {
                throw UsageError(arg + " needs a value");
            }
            // Moves the loop's own index on, so the value is not read again as an option.
            return args[++i];
        };
        // value() is called only in the branches whose option takes one, so a switch leaves the
        // next word alone.
        if (const Switch* flag = find(kSwitches, arg)) {
            o.*flag->field = flag->value;
        } else if (const Text* text = find(kTexts, arg)) {
            o.*text->field = value();
        } else if (const Valued* valued = find(kValued, arg)) {
            valued->read(o, arg, value());
        } else {
            // Also reached by a plain word that no option claimed, since the program takes no
            // positional arguments.
            throw UsageError("unknown option \"" + engine::excerpt(arg) + "\" (see --help)");
        }
    }
    return o;
}

}  // namespace ft::app
