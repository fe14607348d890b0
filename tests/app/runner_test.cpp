// The fingertrail program run as a user or a script runs it: its command line,
// the one-line errors and exit codes, the scene and settings dumps, the log
// file and the stored settings between runs. Every test has its own folder for
// --data and --content, so no run touches the user's data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/child_index.h"
#include "engine/store/settings_store.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Both folders are macros fixed when the test is built, not taken from the working directory. The
// program is started as a separate process from here, so a test sees what a user would see: an
// exit status, two output streams and files.
const fs::path kProgram = fs::path(FT_BINARY_DIR) / "fingertrail";
const fs::path kSourceDir = FT_SOURCE_DIR;

// Every option the program takes; --help and docs/command-line.md must list each.
const std::vector<std::string> kOptions = {
    "--headless",      "--fullscreen", "--kiosk",         "--no-mouse-touch", "--scene",
    "--size",          "--frames",     "--fps",           "--data",           "--content",
    "--log",           "--input",      "--date",          "--help",           "--dump-settings",
    "--dump-scene",    "--screenshot", "--screenshot-at", "--version",        "--kernels",
    "--dump-scene-at", "--child",
};

// A scene with a camera and nothing else, for runs that only need to start.
const char* kPlainScene = R"({"version": 1, "objects": [
    {"name": "Main Camera", "position": [0, 0, -10],
     "components": [{"kind": "Camera", "fields": {"orthographicSize": 5}}]}]})";

// A file that is missing or cannot be opened reads as an empty string, with no error. Callers
// build on that: an empty dump parses to a discarded json value, and an empty document fails its
// own assertion.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A newline at the end adds no empty entry: "a\n" and "a" both give one line, "a\n\n" gives two
// and "" gives none. A check for size 1 therefore catches a silent run as well as one that prints
// an extra blank line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// Makes one shell word of any text without a NUL byte, so newlines, escape bytes, blanks and `$`
// reach the program unchanged. An empty string becomes '' and still counts as an argument, which
// the cases with an empty option value need.
std::string quote(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        // Nothing can be escaped inside single quotes, so a quote in the text closes the string,
        // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Serves two uses: runRaw() puts the result into its shell command, and tests use it as a trace
// label. It has to stay valid shell text, even if another form would read better in a failure
// message.
std::string show(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) {
        out += (out.empty() ? "" : " ") + quote(a);
    }
    return out;
}

// What one run of the program left behind. A status of -1 means that the shell started for the run
// did not exit normally, so it matches none of the statuses the tests expect (0, 2, 3 and 4).
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Gives each test a temporary folder with its own content and data folders. Tests write scenes
// with scene(), then start the program with run() or, where the default options would be in the
// way, runRaw(). dumpOf() and settingsDump() build on run() and hand back the JSON the program
// wrote. Files in the folder last for the whole test, so several runs in one test share the same
// data folder.
class RunnerTest : public ::testing::Test {
protected:
    // Creates the scenes folder but leaves the data folder missing. Tests rely on that: a refused
    // command line must not have created it, and a first run must create it by itself.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ft-runner-XXXXXX").string();
        // mkdtemp replaces the X characters in place with a unique ending, so it needs a writable
        // buffer, and `dir_` can be taken from `pattern` only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        data_ = dir_ / "data";
        content_ = dir_ / "content";
        fs::create_directories(content_ / "scenes");
    }
    // Uses the overload with an error code, so a file that cannot be removed does not throw out of
    // the teardown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The name goes to --scene without ".json", while the returned path is the full file that
    // error messages quote. Writing the same name again replaces the scene, which lets a loop
    // reuse one name.
    fs::path scene(const std::string& name, const std::string& text) {
        const fs::path file = content_ / "scenes" / (name + ".json");
        writeFile(file, text);
        return file;
    }

    // Runs the program with exactly `args`; `env` goes before it (an `env`
    // command line).
    Result runRaw(const std::vector<std::string>& args, const std::string& env = "") {
        // Each call truncates and refills the same two files, so their contents are copied into
        // the Result before another run can start.
        const fs::path out = dir_ / "stdout.txt";
        const fs::path err = dir_ / "stderr.txt";
        // `env` is pasted in unquoted and directly before the program, so it must end with its own
        // separator: "timeout 60 " with a blank, or "ulimit -f 128; " as a statement of its own.
        // The program path, the arguments and the output files are quoted.
        const std::string command = env + quote(kProgram.string()) + " " + show(args) + " >" +
                                    quote(out.string()) + " 2>" + quote(err.string());
        const int raw = std::system(command.c_str());
        Result r;
        // `raw` is a wait status, not an exit code, so it has to be unpacked. When the shell
        // reports that the program was killed by a signal, it exits with 128 plus the signal
        // number, for example 139 for signal 11, which fails a comparison with an expected status.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    // Runs headless on this test's folders, one frame unless `args` says otherwise.
    Result run(const std::vector<std::string>& args) {
        // The defaults come first and the test's own arguments after them, so a repeated option
        // from the test wins over the default. With "--frames 37" in `args` the program sees
        // --frames 1 and then --frames 37, and runs 37 frames.
        std::vector<std::string> all = {"--headless", "--data",          data_.string(),
                                        "--content",  content_.string(), "--frames",
                                        "1"};
        all.insert(all.end(), args.begin(), args.end());
        return runRaw(all);
    }

    // Runs the program with a scene dump added and returns the parsed dump. A run that fails marks
    // the test as failed but does not stop it, so the caller may get a discarded value.
    json dumpOf(const std::vector<std::string>& args) {
        const fs::path file = dir_ / "scene-dump.json";
        // Without this, a run that wrote nothing would leave the dump of an earlier call in place,
        // and the test would compare old data.
        fs::remove(file);
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--dump-scene", file.string()});
        const Result r = run(all);
        EXPECT_EQ(r.status, 0) << r.err;
        // The last argument turns exceptions off: an empty or broken file gives a discarded value
        // instead of throwing out of the helper.
        return json::parse(readFile(file), nullptr, false);
    }

    // Needs a scene called Plain, which the calling test must have written first. The program
    // opens the test's data folder, so what it prints is the store as the earlier steps of the
    // same test left it.
    json settingsDump() {
        const fs::path file = dir_ / "settings-dump.json";
        fs::remove(file);
        const Result r = run({"--scene", "Plain", "--dump-settings", file.string()});
        EXPECT_EQ(r.status, 0) << r.err;
        return json::parse(readFile(file), nullptr, false);
    }

    fs::path dir_;
    fs::path data_;
    fs::path content_;
};

// Looks up an object by its full path, such as "Board/Dot", in the scenes of the dump. The result
// points into `dump`, so the dump must outlive it; passing a temporary would leave a dangling
// pointer. An object that is not there gives nullptr, which tests also use as an answer.
const json* findObject(const json& dump, const std::string& path) {
    for (const json& s : dump["scenes"]) {
        for (const json& o : s["objects"]) {
            if (o["path"] == path) {
                return &o;
            }
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The command line

TEST_F(RunnerTest, HelpListsEveryOptionAndEveryListedOptionIsTaken) {
    // These runs go through runRaw() without --headless, a scene or a content folder, so help has
    // to be printed and the program ended before any of those matter.
    for (const std::string flag : {"--help", "-h"}) {
        const Result r = runRaw({flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.err, "") << flag;
        for (const auto& option : kOptions) {
            EXPECT_NE(r.out.find(option), std::string::npos)
                << flag << " does not mention " << option;
        }
    }
    // Whatever the help text offers, the parser knows: alone, an option is
    // either fine or lacks its value, never unknown.
    const std::string help = runRaw({"--help"}).out;
    // A set, because the help text may mention the same option several times.
    std::set<std::string> listed;
    // The match is greedy, so "--dump-scene-at" is taken whole and not as "--dump-scene". A short
    // form such as "-h" has a single dash and is not collected.
    const std::regex optionWord("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), optionWord);
         it != std::sregex_iterator(); ++it) {
        listed.insert(it->str());
    }
    // Comparing whole sets works in both directions: an option the help offers but `kOptions`
    // lacks fails here, and so does the reverse. A new option has to be added to `kOptions` as
    // well as to the program.
    EXPECT_EQ(listed, std::set<std::string>(kOptions.begin(), kOptions.end()));
    for (const auto& option : listed) {
        // The option comes last on the command line, so one that takes a value has none and is
        // refused for that. The exit status is left unchecked because it differs by option; only
        // the wording tells whether the parser knew it.
        const Result r = run({option});
        EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << option << ": " << r.err;
    }
}

TEST_F(RunnerTest, CommandLineDocumentMentionsEveryOption) {
    const std::string doc = readFile(kSourceDir / "docs" / "command-line.md");
    // readFile() returns an empty string for a missing document, and this stops the test with one
    // clear failure rather than one for each option.
    ASSERT_FALSE(doc.empty());
    for (const auto& option : kOptions) {
        // The search has the opening backtick but no closing one, so an option written together
        // with its value, as in `--fps N`, is found too.
        EXPECT_NE(doc.find("`" + option), std::string::npos) << option;
    }
}

TEST_F(RunnerTest, BadCommandLineIsOneLineNamingTheProblemAndRunsNothing) {
    // The scene exists and run() supplies valid defaults, so the option under test is the one
    // thing wrong with each command line.
    scene("Plain", kPlainScene);
    struct Case {
        std::vector<std::string> args;
        std::string expected;  // part of the one error line
    };
    // Many cases sit one step outside a limit that EdgeValuesOfTheCommandLineAreTaken checks from
    // the inside: 16385 against 16384 for a size, 1000.5 against 1000 for the frame rate,
    // 2100-02-29 against 2000-02-29. Others, such as "5x", "60fps" and "1280x720x2", start with a
    // valid number, so a parser that stops at the first odd character would let them through.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"Mainmenu"}, "unknown option \"Mainmenu\""},
        {{"--frames", "abc"}, "--frames expects a whole number"},
        {{"--frames", "-1"}, "--frames expects a whole number"},
        {{"--frames", "1e3"}, "--frames expects a whole number"},
        {{"--frames", "5x"}, "--frames expects a whole number"},
        {{"--frames", "99999999999999999999"}, "--frames expects a whole number"},
        {{"--frames"}, "--frames needs a value"},
        {{"--size", "12"}, "--size expects WxH, got \"12\""},
        {{"--size", "0x720"}, "--size width"},
        {{"--size", "1280x"}, "--size height"},
        {{"--size", "1280x720x2"}, "--size height"},
        {{"--size", "-1280x720"}, "--size width"},
        {{"--size", "16385x720"}, "--size width"},
        {{"--size"}, "--size needs a value"},
        {{"--fps", "0"}, "--fps expects a number from 1 to 1000, got \"0\""},
        {{"--fps", "nan"}, "--fps expects a number"},
        {{"--fps", "inf"}, "--fps expects a number"},
        {{"--fps", "1000.5"}, "--fps expects a number"},
        {{"--fps", "60fps"}, "--fps expects a number"},
        {{"--kernels", "fast"}, "--kernels expects cpu, gpu or auto, got \"fast\""},
        {{"--kernels", "GPU"}, "--kernels expects cpu, gpu or auto"},
        {{"--date", "2021-02-30"}, "--date expects a date YYYY-MM-DD, got \"2021-02-30\""},
        {{"--date", "2100-02-29"}, "--date expects a date"},  // not a leap year
        {{"--date", "2021-13-01"}, "--date expects a date"},
        {{"--date", "2021-04-31"}, "--date expects a date"},
        {{"--date", "2021-00-10"}, "--date expects a date"},
        {{"--date", "21-02-03"}, "--date expects a date"},
        {{"--date", "2021-2-3"}, "--date expects a date"},
        {{"--date", "2021/02/03"}, "--date expects a date"},
        {{"--date"}, "--date needs a value"},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", ""}, "--scene needs a value"},
        {{"--data", ""}, "--data needs a value"},
        {{"--log"}, "--log needs a value"},
        {{"--input"}, "--input needs a value"},
        // The next option is no value: this must not write a file "--frames".
        {{"--dump-scene", "--frames", "3"}, "--dump-scene needs a value"},
        {{"--dump-settings", "--headless"}, "--dump-settings needs a value"},
        {{"--content", "--scene", "Plain"}, "--content needs a value"},
        {{"--dump-scene-at", "5"}, "--dump-scene-at expects FRAME:FILE, got \"5\""},
        {{"--dump-scene-at", "5:"}, "--dump-scene-at expects FRAME:FILE"},
        {{"--dump-scene-at", "-1:d.json"}, "--dump-scene-at frame expects a whole number"},
        {{"--child", ""}, "--child needs a value"},
        {{"--child", std::string(21, 'a')}, "--child takes a name of at most 20 letters"},
        {{"--child", "Anna\nBen"}, "--child takes a name of UTF-8 text without control characters"},
        {{"--child", "Anna\x7f"}, "--child takes a name of UTF-8 text without control characters"},
        {{"--child", "Ann\xff"}, "--child takes a name of UTF-8 text without control characters"},
        {{"--child", " \t "}, "--child takes a name that is not only blanks"},
        {{"--child", "\u200b\u00a0\ufeff"},
         "--child takes a name with at least one letter that shows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.args));
        const Result r = run(c.args);
        // Status 2 stands for a bad command line here, while a scene that cannot be started gives
        // 3 and a missing display gives 4.
        EXPECT_EQ(r.status, 2);
        const auto errLines = lines(r.err);
        // An assertion and not an expectation, because the next lines read errLines[0], which does
        // not exist when nothing was printed.
        ASSERT_EQ(errLines.size(), 1u) << r.err;
        // rfind with position 0 can match only at the very start, so this reads as "starts with".
        // The same form is used throughout these tests.
        EXPECT_EQ(errLines[0].rfind("fingertrail: ", 0), 0u) << errLines[0];
        EXPECT_NE(errLines[0].find(c.expected), std::string::npos) << errLines[0];
        EXPECT_EQ(r.out, "");
        // Options are checked before anything runs: no store was opened.
        EXPECT_FALSE(fs::exists(data_)) << "a bad command line created " << data_;
    }
    // A relative file name would land in the working directory, which the program inherits from
    // this test. If "--dump-scene --frames 3" took "--frames" as its file, that file would turn up
    // here.
    EXPECT_FALSE(fs::exists(fs::current_path() / "--frames"));
}

// Outside input echoed in a refusal is escaped and cut: no terminal escape
// reaches the screen, no newline forges a second line, no megabyte is echoed.
TEST_F(RunnerTest, RefusalsQuoteBadInputShortEscapedAndOnOneLine) {
    scene("Plain", kPlainScene);
    // Holds a sequence that clears the screen, one that changes the colour, and a newline followed
    // by text that looks like a genuine log line. Echoed as it stands, it would wipe the message
    // and add a false one.
    const std::string nasty = "\x1b[2J\x1b[31mred\n[info] finished after 600 frames";
    const std::string huge(1 << 20, 'x');
    const fs::path script = dir_ / "nasty.script";
    // The first 9 characters are exactly the two escape sequences, 4 and 5 characters long,
    // without the newline further on. The script therefore stays a single line, with the bad text
    // in the place where a word such as "began" belongs.
    writeFile(script, "at 0 touch 0 " + nasty.substr(0, 9) + " 1 2\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--scene", nasty},
        {"--scene", huge},
        {"--scene", std::string(4000, 'a')},  // a name the path of which is quoted too
        {"--scene", std::string(250, 'b')},
        {"--size", nasty},
        {"--size", huge},
        {"--frames", huge},
        {"--date", nasty},
        {nasty},
        {huge},
        {"--kernels", nasty},
        {"--kernels", huge},
        {"--input", script.string()},
    };
    for (const auto& args : cases) {
        // Labels a failure with the start of the offending value, so that a long one does not fill
        // the test report.
        SCOPED_TRACE(args.back().substr(0, 40));
        std::vector<std::string> all = {"--scene", "Plain"};
        all.insert(all.end(), args.begin(), args.end());
        const Result r = run(all);
        // The cases fail for different reasons, a bad option with status 2 and an unknown scene
        // with status 3, so the test asks just for a status other than 0.
        EXPECT_NE(r.status, 0);
        ASSERT_EQ(lines(r.err).size(), 1u) << r.err.substr(0, 400);
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err.substr(0, 400);
        // The limit is on all of standard error, so it covers the prefix and any path in the
        // message as well as the quoted input. A scene name of 4000 letters has to be cut to fit.
        EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
    }
}

TEST_F(RunnerTest, EdgeValuesOfTheCommandLineAreTaken) {
    scene("Plain", kPlainScene);
    // Values at the very edge of what is accepted. 2020 is a leap year because 4 divides it, and
    // 2000 because 400 does. The last entry gives the same option twice, which is allowed.
    const std::vector<std::vector<std::string>> cases = {
        {"--date", "2020-02-29"}, {"--date", "2000-02-29"}, {"--date", "0001-01-01"},
        {"--date", "9999-12-31"}, {"--size", "1x1"},        {"--size", "16384x16384"},
        {"--fps", "1"},           {"--fps", "1000"},        {"--fps", "29.97"},
        {"--frames", "0"},        {"--scene", "Plain"},     {"--frames", "3", "--frames", "2"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(show(args));
        std::vector<std::string> all = {"--scene", "Plain"};
        all.insert(all.end(), args.begin(), args.end());
        const Result r = run(all);
        EXPECT_EQ(r.status, 0) << r.err;
        // Standard error is not expected to be empty, since a normal run logs [info] lines there;
        // what must be missing is an error.
        EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    }
}

// ---------------------------------------------------------------------------
// The window

TEST_F(RunnerTest, WithoutADisplayTheWindowIsOneLineAndExitFourBeforeAnyScene) {
    scene("Plain", kPlainScene);
    const fs::path dump = dir_ / "dump.json";
    // No display of any kind; a runtime folder of its own keeps the Wayland
    // library from complaining about a missing one.
    const fs::path runtime = dir_ / "runtime";
    // The folder has to exist before the run, because XDG_RUNTIME_DIR points at it.
    fs::create_directories(runtime);
    // Removing SDL_VIDEODRIVER matters as much as removing the two display variables: a driver
    // named in the tester's environment could open a window without a display. The dummy audio
    // driver takes the sound device out of the picture. The closing blank separates this prefix
    // from the program.
    const std::string noDisplay =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
        "SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=" +
        quote(runtime.string()) + " ";
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, {"--fullscreen"}, {"--kiosk", "--no-mouse-touch"}}) {
        SCOPED_TRACE(show(extra));
        // Spelled out in full because run() would add --headless, and a headless run opens no
        // window to fail on.
        std::vector<std::string> args = {
            "--data", data_.string(), "--content", content_.string(), "--scene",
            "Plain",  "--frames",     "1",         "--dump-scene",    dump.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = runRaw(args, noDisplay);
        EXPECT_EQ(r.status, 4);
        const auto errLines = lines(r.err);
        ASSERT_EQ(errLines.size(), 1u) << r.err;
        EXPECT_EQ(errLines[0].rfind("fingertrail: cannot open a window: no display", 0), 0u)
            << errLines[0];
        // The message has to name the option that works without a display, so that the user learns
        // what to do next.
        EXPECT_NE(errLines[0].find("--headless"), std::string::npos) << errLines[0];
        EXPECT_EQ(r.out, "");
        // The dump is written when a run ends, so its absence shows that the program stopped at
        // the window and did not carry on without one.
        EXPECT_FALSE(fs::exists(dump)) << "a run without its window went on";
    }
}

// ---------------------------------------------------------------------------
// Scenes that cannot start

TEST_F(RunnerTest, MissingOrRefusedSceneIsOneLineAndExitThree) {
    scene("Plain", kPlainScene);
    struct Case {
        std::string name;
        std::string expected;
    };
    // The cases fall into two groups. A name of acceptable form is looked up and reported as
    // missing, as with "plain" and "Plain.json". A name with a slash or a blank in it, or a lone
    // ".", is refused as a name.
    const std::vector<Case> cases = {
        {"Nope", "no scene named \"Nope\""},
        {"plain", "no scene named \"plain\""},  // names are exact, case included
        {"Plain.json", "no scene named \"Plain.json\""},
        {"../content/scenes/Plain", "refused"},
        {"scenes/Plain", "refused"},
        {".", "refused"},
        {"Pl ain", "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run({"--scene", c.name});
        EXPECT_EQ(r.status, 3);
        const auto errLines = lines(r.err);
        ASSERT_EQ(errLines.size(), 1u) << r.err;
        EXPECT_EQ(errLines[0].rfind("fingertrail: ", 0), 0u) << errLines[0];
        EXPECT_NE(errLines[0].find(c.expected), std::string::npos) << errLines[0];
    }
}

TEST_F(RunnerTest, BadSceneFileIsOneLineNamingWhereTheFaultIs) {
    struct Case {
        std::string text;
        // Each part is searched for on its own, so the order and wording between them may change
        // as long as the object, component, field and reason are all named.
        std::vector<std::string> expected;  // parts of the one error line
    };
    const std::string camera = R"({"name": "Main Camera", "components": [{"kind": "Camera"}]})";
    // An object is named by its full path ("Rig/Eye"), or by its index in the list when it has no
    // usable name: the one after the camera is "#1". The numbers are picked to miss one type each:
    // 1e300 fits a double but not a float, and 3000000000 is above 2147483647, the largest 32-bit
    // int. The pair A and B shows that a parent must be listed before its child.
    const std::vector<Case> cases = {
        {R"({"objects": [{"name": "Main Camera", "components": [
             {"kind": "Camera", "fields": {"zoom": 3}}]}]})",
         {"object \"Main Camera\"", "component \"Camera\"", "field \"zoom\"", "unknown field"}},
        {R"({"objects": [{"name": "Rig"}, {"name": "Eye", "parent": "Rig", "components": [
             {"kind": "Camera", "fields": {"orthographicSize": "big"}}]}]})",
         {"object \"Rig/Eye\"", "component \"Camera\"", "field \"orthographicSize\"", "float",
          "\"big\""}},
        {R"({"objects": [{"name": "Main Camera", "components": [
             {"kind": "Camera", "fields": {"background": "#12345"}}]}]})",
         {"object \"Main Camera\"", "field \"background\"", "colour"}},
        {R"({"objects": [{"name": "Main Camera", "components": [
             {"kind": "Camera", "fields": {"background": [1, 0]}}]}]})",
         {"field \"background\"", "colour"}},
        {R"({"objects": [{"name": "Main Camera", "components": [
             {"kind": "Camera", "fields": {"orthographicSize": 1e300}}]}]})",
         {"field \"orthographicSize\"", "does not fit a float"}},
        {R"({"objects": [{"name": "Main Camera", "components": [{"kind": "Camra"}]}]})",
         {"object \"Main Camera\"", "component \"Camra\"", "unknown component kind"}},
        {R"({"objects": [{"name": "Main Camera", "components": [
             {"kind": "Camera", "enable": false}]}]})",
         {"component \"Camera\"", "unknown entry \"enable\""}},
        {R"({"objects": [{"name": "Line", "components": [{"kind": "PolylineRenderer",
             "fields": {"points": [[0, 0, 0], [1, 2]]}}]}]})",
         {"object \"Line\"", "field \"points\"", "list of 3D points", "entry 1"}},
        {R"({"objects": [{"name": "Line", "components": [{"kind": "PolylineRenderer",
             "fields": {"points": [0, 0, 0]}}]}]})",
         {"field \"points\"", "entry 0"}},
        {R"({"objects": [{"name": "Line", "components": [{"kind": "PolylineRenderer",
             "fields": {"sortingOrder": 1.5}}]}]})",
         {"field \"sortingOrder\"", "int"}},
        {R"({"objects": [{"name": "Line", "components": [{"kind": "PolylineRenderer",
             "fields": {"sortingOrder": 3000000000}}]}]})",
         {"field \"sortingOrder\"", "32-bit"}},
        {R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})",
         {"object \"A\"", "unknown entry \"postion\""}},
        {R"({"objects": [{"name": "A", "position": [0, 0]}]})", {"object \"A\"", "position"}},
        {R"({"objects": [{"name": "A", "layer": 32}]})", {"object \"A\"", "layer"}},
        {R"({"objects": [{"name": "A", "active": 1}]})", {"object \"A\"", "active"}},
        {R"({"objects": [{"name": "A", "parent": "B"}, {"name": "B"}]})",
         {"object \"A\"", "parent \"B\""}},
        {R"({"objects": [{"name": "A"}, {"name": "A"}]})", {"object \"A\"", "same path"}},
        {R"({"objects": [{"name": "A/B"}]})", {"object \"A/B\"", "'/'"}},
        {R"({"objects": [{"name": ""}]})", {"object \"#0\"", "name"}},
        {R"({"objects": [)" + camera + R"(, {"tag": "x"}]})", {"object \"#1\"", "name"}},
        {R"({"objects": [], "objcts": []})", {"unknown top-level entry \"objcts\""}},
        {R"({"version": 2, "objects": []})", {"version must be 1"}},
        {R"({"version": 1})", {"\"objects\" list"}},
        {R"([])", {"JSON object"}},
        {"{\"objects\": [\n  {\"name\": \"A\",\n", {"not valid JSON"}},
        {"", {"not valid JSON"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        const std::string name = "Bad" + std::to_string(i);
        // The path scene() returns is kept because the error line has to begin with exactly this
        // file. Numbered names give each case a file of its own.
        const fs::path file = scene(name, c.text);
        const Result r = run({"--scene", name});
        EXPECT_EQ(r.status, 3);
        const auto errLines = lines(r.err);
        ASSERT_EQ(errLines.size(), 1u) << r.err;
        EXPECT_EQ(errLines[0].rfind("fingertrail: scene file " + file.string() + ": ", 0), 0u)
            << errLines[0];
        for (const auto& part : c.expected) {
            EXPECT_NE(errLines[0].find(part), std::string::npos) << part << " in " << errLines[0];
        }
    }
}

TEST_F(RunnerTest, BadSceneErrorAlsoReachesTheLogFile) {
    scene("Broken", R"({"objects": [{"name": "Main Camera", "components": [
        {"kind": "Camera", "fields": {"zoom": 3}}]}]})");
    const fs::path logFile = dir_ / "run.log";
    const Result r = run({"--scene", "Broken", "--log", logFile.string()});
    EXPECT_EQ(r.status, 3);
    // Writing to the log as well must not add a second line to standard error.
    ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
    const std::string log = readFile(logFile);
    // The same message carries a different prefix in each place: "[error] " in the log file,
    // "fingertrail: " on standard error.
    EXPECT_NE(log.find("[error] scene file "), std::string::npos) << log;
    EXPECT_NE(log.find("field \"zoom\": unknown field"), std::string::npos) << log;
}

// ---------------------------------------------------------------------------
// Input scripts

TEST_F(RunnerTest, InputScriptIsCheckedBeforeTheRun) {
    scene("Plain", kPlainScene);
    const fs::path good = dir_ / "good.script";
    // The last event is at frame 40, but the run below has 10 frames. A script that reaches beyond
    // the end of the run is accepted, and so is a pointer still down when the run stops.
    writeFile(good,
              "# a drag and a click\n"
              "at 0 touch 0 began 100 200\n"
              "at 1 touch 0 moved 120 200\n"
              "at 2 touch 0 ended 120 200\n"
              "at 4 pointer down 10 10\n"
              "at 40 pointer up 10 10\n");
    const Result ok = run({"--scene", "Plain", "--input", good.string(), "--frames", "10"});
    EXPECT_EQ(ok.status, 0) << ok.err;

    struct Case {
        std::string text;
        std::string expected;
    };
    // Blank lines and comments count when the position is reported: in the first case the bad line
    // is the fourth of the file, hence ":4: ". The others are a move without a beginning, a frame
    // number that goes backwards, a release without a press, and one value too many.
    const std::vector<Case> cases = {
        {"at 0 touch 0 began 1 2\n\n# fine so far\nat 1 touch 0 wiggle 1 2\n", ":4: "},
        {"at 0 touch 0 moved 1 2\n", ":1: "},
        {"at 5 touch 0 began 1 2\nat 4 touch 0 ended 1 2\n", ":2: "},
        {"at 0 pointer up 1 2\n", ":1: "},
        {"at 0 touch 0 began 1 2 3\n", ":1: "},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        const fs::path file = dir_ / ("bad" + std::to_string(i) + ".script");
        writeFile(file, cases[i].text);
        const Result r = run({"--scene", "Plain", "--input", file.string()});
        EXPECT_EQ(r.status, 2);
        const auto errLines = lines(r.err);
        ASSERT_EQ(errLines.size(), 1u) << r.err;
        // The prefix joins the file and ":N: ", so the expected text pins the line number as well
        // as the file.
        EXPECT_EQ(errLines[0].rfind("fingertrail: " + file.string() + cases[i].expected, 0), 0u)
            << errLines[0];
    }

    // Files that are not scripts are refused before anything is read: an
    // endless device, a FIFO nobody writes to, a folder, a file far too large.
    const fs::path fifo = dir_ / "fifo.script";
    // Opening a FIFO for reading waits until something opens it for writing. A program that opened
    // it without looking at its type first would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = dir_ / "huge.script";
    writeFile(huge, "at 0 pointer down 1 1\n");
    // The size is 3 GiB, far above the 16 MiB in the expected message. The number is made a wide
    // type before the shift because 3 << 30 does not fit a 32-bit int. The file begins with a
    // valid line, so its size is the one reason to refuse it.
    fs::resize_file(huge, std::uintmax_t{3} << 30);  // sparse: no disk space used
    const std::vector<std::pair<fs::path, std::string>> notScripts = {
        {dir_ / "missing.script", "no such file"},
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {dir_, "it is a folder"},
        {huge, "larger than 16 MiB"},
    };
    for (const auto& [file, why] : notScripts) {
        // The trace names the file, since the same checks run for each of the five targets.
        SCOPED_TRACE(file.string());
        const Result r = run({"--scene", "Plain", "--input", file.string()});
        EXPECT_EQ(r.status, 2);
        ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("fingertrail: " + file.string() + ": cannot read input script: ", 0),
                  0u)
            << r.err;
        EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    }
}

// ---------------------------------------------------------------------------
// The scene dump

const char* kBoardScene = R"({"version": 1, "objects": [
    {"name": "Main Camera", "position": [0, 0, -10],
     "components": [{"kind": "Camera",
                     "fields": {"orthographicSize": 4, "background": [0.25, 0.5, 1]}}]},
    {"name": "Board", "position": [2, 1, 0], "tag": "Board", "layer": 5},
    {"name": "Dot", "parent": "Board", "position": [1, 1, 0]},
    {"name": "Hidden", "active": false, "position": [-4, -3, 0],
     "components": [{"kind": "Camera", "enabled": false,
                     "fields": {"background": "#FF000080"}}]}
]})";

TEST_F(RunnerTest, SceneDumpShowsObjectsComponentsAndScreenPositions) {
    scene("Board", kBoardScene);
    const json dump = dumpOf({"--scene", "Board", "--size", "800x600", "--frames", "5"});
    ASSERT_FALSE(dump.is_discarded());
    // Frames count from 0, so the last of 5 frames is number 4.
    EXPECT_EQ(dump["frame"], 4);
    ASSERT_EQ(dump["scenes"].size(), 1u);
    const json& s = dump["scenes"][0];
    EXPECT_EQ(s["name"], "Board");
    EXPECT_EQ(s["active"], true);
    // Must hold before the lines below use the indexes 0 to 3.
    ASSERT_EQ(s["objects"].size(), 4u);
    // File order, parents before children.
    EXPECT_EQ(s["objects"][0]["path"], "Main Camera");
    EXPECT_EQ(s["objects"][1]["path"], "Board");
    EXPECT_EQ(s["objects"][2]["path"], "Board/Dot");
    EXPECT_EQ(s["objects"][3]["path"], "Hidden");

    const json& cam = s["objects"][0];
    EXPECT_EQ(cam["name"], "Main Camera");
    EXPECT_EQ(cam["tag"], "Untagged");
    ASSERT_EQ(cam["components"].size(), 1u);
    const json& camera = cam["components"][0];
    EXPECT_EQ(camera["kind"], "Camera");
    EXPECT_EQ(camera["enabled"], true);
    EXPECT_EQ(camera["fields"]["orthographicSize"], 4.0);
    // The scene gives three colour channels; the fourth, alpha, is filled in as 1.
    EXPECT_EQ(camera["fields"]["background"], json::parse("[0.25, 0.5, 1.0, 1.0]"));

    const json& board = s["objects"][1];
    EXPECT_EQ(board["tag"], "Board");
    EXPECT_EQ(board["layer"], 5);
    EXPECT_EQ(board["active"], true);
    EXPECT_EQ(board["components"], json::array());
    // The half height is 4 world units, the half width 4 * 800 / 600.
    EXPECT_EQ(board["position"], json::parse("[2.0, 1.0, 0.0]"));
    // The camera is at the origin of x and y, so x is (2 / (16/3) + 1) * 400 = 550. The next line
    // is (1 / 4 + 1) * 300 = 375: a positive world y gives a larger number, so screen positions
    // count upwards from the bottom left corner.
    EXPECT_NEAR(board["screen"][0].get<double>(), 550.0, 1e-3);
    EXPECT_NEAR(board["screen"][1].get<double>(), 375.0, 1e-3);

    // A child's position is relative to its parent; the dump shows it in the world.
    const json& dot = s["objects"][2];
    EXPECT_EQ(dot["name"], "Dot");
    EXPECT_EQ(dot["position"], json::parse("[3.0, 2.0, 0.0]"));
    // Board is at (2, 1) and Dot is (1, 1) from it, so Dot is at (3, 2) in the world: (3 / (16/3)
    // + 1) * 400 = 625 and, below, (2 / 4 + 1) * 300 = 450.
    EXPECT_NEAR(dot["screen"][0].get<double>(), 625.0, 1e-3);
    EXPECT_NEAR(dot["screen"][1].get<double>(), 450.0, 1e-3);

    const json& hidden = s["objects"][3];
    EXPECT_EQ(hidden["active"], false);
    EXPECT_EQ(hidden["activeInHierarchy"], false);
    ASSERT_EQ(hidden["components"].size(), 1u);
    EXPECT_EQ(hidden["components"][0]["enabled"], false);
    // Untouched fields keep their defaults; "#RRGGBBAA" is read per channel.
    EXPECT_EQ(hidden["components"][0]["fields"]["orthographicSize"], 5.0);
    const json& red = hidden["components"][0]["fields"]["background"];
    ASSERT_EQ(red.size(), 4u);
    EXPECT_NEAR(red[0].get<double>(), 1.0, 1e-6);
    EXPECT_NEAR(red[1].get<double>(), 0.0, 1e-6);
    EXPECT_NEAR(red[2].get<double>(), 0.0, 1e-6);
    // The last two digits of "#FF000080" are hexadecimal 80, which is 128 out of 255, about 0.502.
    // The comparison allows a small difference because the channel may have been through a float.
    EXPECT_NEAR(red[3].get<double>(), 128.0 / 255.0, 1e-6);
    // The switched-off camera is not the main one: positions are still through
    // the first one.
    EXPECT_NEAR(hidden["screen"][0].get<double>(), 100.0, 1e-3);
    // The object is at y = -3, so (-3 / 4 + 1) * 300 = 75. An inactive object still gets its place
    // in the dump and a screen position.
    EXPECT_NEAR(hidden["screen"][1].get<double>(), 75.0, 1e-3);
}

// Dumps of given frames show those frames, and an interface element's
// rectangle as laid out on the run's screen; a frame the run never reached is
// an error and exit status 2, after the other dumps are written.
TEST_F(RunnerTest, SceneDumpsAtFramesShowThoseFramesAndInterfaceRectangles) {
    scene("Panel", R"({"objects": [
        {"name": "Main Camera", "components": [{"kind": "Camera"}]},
        {"name": "Interface", "components": [{"kind": "Canvas"}]},
        {"name": "Corner", "parent": "Interface", "components": [{"kind": "RectTransform",
            "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                       "anchoredPosition": [-10, -10], "sizeDelta": [100, 50]}}]}]})");
    const fs::path early = dir_ / "early.json";
    const fs::path late = dir_ / "late.json";
    const fs::path never = dir_ / "never.json";
    // Eight frames are numbered 0 to 7, so 7 is the last one that can be dumped and 8 the first
    // that is out of reach. The option is given three times, and each use adds a dump instead of
    // replacing the one before.
    const Result r = run({"--scene", "Panel", "--size", "800x600", "--frames", "8",
                          "--dump-scene-at", "2:" + early.string(), "--dump-scene-at",
                          "7:" + late.string(), "--dump-scene-at", "8:" + never.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("[error] no scene dump of frame 8 (" + never.string() +
                         "): the run ended after frame 7"),
              std::string::npos)
        << r.err;
    // A dump that was asked for but not reached leaves no file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(never));
    for (const auto& [file, frame] : {std::pair{early, 2}, std::pair{late, 7}}) {
        SCOPED_TRACE(file.string());
        const json dump = json::parse(readFile(file), nullptr, false);
        ASSERT_FALSE(dump.is_discarded());
        EXPECT_EQ(dump["frame"], frame);
        const json* corner = findObject(dump, "Interface/Corner");
        ASSERT_NE(corner, nullptr);
        // Both anchors are at the top right of the 800x600 screen. Ten units in from there puts
        // the pivot at (790, 590), and as the pivot is the element's own top right corner, a size
        // of 100x50 puts its lower left corner at (690, 540). The list is x, y, width, height.
        EXPECT_EQ((*corner)["rect"], json::parse("[690.0, 540.0, 100.0, 50.0]"));
        EXPECT_FALSE(findObject(dump, "Interface")->contains("rect")) << "no RectTransform";
    }
}

TEST_F(RunnerTest, ScreenSizeSetsTheCameraAspect) {
    scene("Board", kBoardScene);
    // Same height, so y stays; x follows the width over the height.
    const struct {
        std::string size;
        double x;
        double y;
    } cases[] = {
        {"800x600", 625.0, 450.0},   // half width 16/3
        {"600x600", 525.0, 450.0},   // half width 4
        {"1200x600", 825.0, 450.0},  // half width 8
        {"600x300", 412.5, 225.0},   // half width 8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // A scene dump without --frames in the arguments is taken after the single frame that
        // run() asks for.
        const json dump = dumpOf({"--scene", "Board", "--size", c.size});
        const json* dot = findObject(dump, "Board/Dot");
        ASSERT_NE(dot, nullptr);
        // Dot is at (3, 2) in the world. For 600x600 the half width is 4, so x is (3 / 4 + 1) *
        // 300 = 525; for 1200x600 it is 8, so x is (3 / 8 + 1) * 600 = 825. In 600x300 the half
        // height is still 4 world units but 150 pixels, so y is (2 / 4 + 1) * 150 = 225.
        EXPECT_NEAR((*dot)["screen"][0].get<double>(), c.x, 1e-3);
        EXPECT_NEAR((*dot)["screen"][1].get<double>(), c.y, 1e-3);
    }
    // The default screen is 1280x720: half width 4 * 16 / 9.
    const json dump = dumpOf({"--scene", "Board"});
    const json* dot = findObject(dump, "Board/Dot");
    ASSERT_NE(dot, nullptr);
    // The half width is 64/9, about 7.11, which puts x at (0.421875 + 1) * 640 = 910. In the next
    // line y is (2 / 4 + 1) * 360 = 540.
    EXPECT_NEAR((*dot)["screen"][0].get<double>(), (3.0 / (4.0 * 16.0 / 9.0) + 1.0) * 640.0, 1e-3);
    EXPECT_NEAR((*dot)["screen"][1].get<double>(), 540.0, 1e-3);
}

TEST_F(RunnerTest, WithoutAnActiveCameraScreenPositionsAreNull) {
    // Shows the two ways a camera can be out of use: its object is inactive, or the component
    // itself is disabled.
    scene("Dark", R"({"objects": [
        {"name": "Main Camera", "active": false, "components": [{"kind": "Camera"}]},
        {"name": "Off", "components": [{"kind": "Camera", "enabled": false}]},
        {"name": "Thing", "position": [1, 2, 3]}]})");
    const json dump = dumpOf({"--scene", "Dark"});
    const json* thing = findObject(dump, "Thing");
    ASSERT_NE(thing, nullptr);
    // With nothing to project through, the entry is present but null. The world position does not
    // depend on a camera and is still written.
    EXPECT_TRUE((*thing)["screen"].is_null()) << (*thing)["screen"];
    EXPECT_EQ((*thing)["position"], json::parse("[1.0, 2.0, 3.0]"));
}

TEST_F(RunnerTest, FramesRunsThatManyFrames) {
    scene("Plain", kPlainScene);
    for (const long long n : {1LL, 2LL, 37LL}) {
        SCOPED_TRACE(n);
        const json dump = dumpOf({"--scene", "Plain", "--frames", std::to_string(n)});
        // Also shows that the --frames given here replaces the 1 that run() puts first.
        EXPECT_EQ(dump["frame"], n - 1);
    }
    // No frame runs at all, yet the scene is loaded and dumped.
    const json none = dumpOf({"--scene", "Plain", "--frames", "0"});
    // The number -1 means that no frame has run yet, which keeps it apart from 0, the number of
    // the first frame.
    EXPECT_EQ(none["frame"], -1);
    EXPECT_NE(findObject(none, "Main Camera"), nullptr);

    // Headless without --frames: 600 frames.
    const fs::path file = dir_ / "default.json";
    // Uses runRaw() because run() would pass --frames 1 and hide the default.
    const Result r = runRaw({"--headless", "--data", data_.string(), "--content", content_.string(),
                             "--scene", "Plain", "--dump-scene", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The last of 600 frames, counted from 0.
    EXPECT_EQ(json::parse(readFile(file), nullptr, false)["frame"], 599);
}

TEST_F(RunnerTest, DefaultContentFolderHoldsTheMainMenu) {
    // Gives neither --content nor --scene, so this checks both defaults: the content the program
    // finds by itself, and the scene it starts with. The data folder is still the test's own.
    const fs::path file = dir_ / "menu.json";
    const Result r = runRaw(
        {"--headless", "--data", data_.string(), "--frames", "1", "--dump-scene", file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const json dump = json::parse(readFile(file), nullptr, false);
    ASSERT_EQ(dump["scenes"].size(), 1u);
    EXPECT_EQ(dump["scenes"][0]["name"], "Mainmenu");
    EXPECT_NE(findObject(dump, "Main Camera"), nullptr);
}

TEST_F(RunnerTest, UnwritableDumpIsAnErrorAfterTheRun) {
    scene("Plain", kPlainScene);
    // The parent folder is missing and nothing creates it, so the file cannot be opened for
    // writing.
    const fs::path nowhere = dir_ / "no-such-folder" / "dump.json";
    const fs::path settings = dir_ / "settings.json";
    const Result r = run({"--scene", "Plain", "--dump-scene", nowhere.string(), "--dump-settings",
                          settings.string()});
    // The scene itself ran well; the failed dump alone turns the status into 2, so a script that
    // waits for the file can notice.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("fingertrail: cannot write " + nowhere.string()), std::string::npos)
        << r.err;
    // The other dump is still written.
    EXPECT_EQ(json::parse(readFile(settings), nullptr, false), json::object());
}

TEST_F(RunnerTest, DumpsAndScreenshotsThatCannotBeWrittenAreExitTwoAndNotReportedWritten) {
    scene("Plain", kPlainScene);
    const fs::path settings = dir_ / "settings.json";
    // /dev/full can be opened, but writing to it fails with "No space left on device". The failure
    // therefore shows up only when data is written or flushed, and a program that checks just the
    // opening would miss it.
    const Result r =
        run({"--scene", "Plain", "--dump-scene", "/dev/full", "--screenshot", "/dev/full",
             "--screenshot-at", "0:/dev/full", "--dump-settings", settings.string()});
    EXPECT_EQ(r.status, 2);
    // Looks for a report of success. The expected messages say "cannot write", which does not
    // contain the word "written", so they do not trip this check.
    EXPECT_EQ(r.err.find("written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("fingertrail: cannot write /dev/full: No space left on device"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[error] cannot write the screenshot /dev/full"), std::string::npos)
        << r.err;
    // The remaining dump goes to an ordinary file and has to be complete in spite of the failures
    // before it.
    EXPECT_EQ(json::parse(readFile(settings), nullptr, false), json::object());
}

TEST_F(RunnerTest, ListAndWholeNumberFieldsComeBackAsWritten) {
    scene("Line", R"({"objects": [
        {"name": "Main Camera", "position": [0, 0, -10], "components": [{"kind": "Camera"}]},
        {"name": "Line", "components": [{"kind": "PolylineRenderer", "fields": {
            "points": [[-2, 0, 0], [0, 1.5, 0.25], [2, -1, 0]],
            "sortingOrder": -7, "width": 0.5, "color": "#FF8000"}}]},
        {"name": "Empty", "components": [{"kind": "PolylineRenderer",
                                          "fields": {"points": []}}]}]})");
    const json dump = dumpOf({"--scene", "Line"});
    const json* line = findObject(dump, "Line");
    ASSERT_NE(line, nullptr);
    const json& fields = (*line)["components"][0]["fields"];
    EXPECT_EQ(fields["points"],
              json::parse("[[-2.0, 0.0, 0.0], [0.0, 1.5, 0.25], [2.0, -1.0, 0.0]]"));
    EXPECT_EQ(fields["sortingOrder"], -7);
    EXPECT_EQ(fields["width"], 0.5);
    ASSERT_EQ(fields["color"].size(), 4u);
    // The middle pair of "#FF8000" is hexadecimal 80, 128 out of 255. A colour with six digits has
    // no alpha of its own, and the next line expects 1 for it.
    EXPECT_NEAR(fields["color"][1].get<double>(), 128.0 / 255.0, 1e-6);
    EXPECT_EQ(fields["color"][3], 1.0);
    const json* empty = findObject(dump, "Empty");
    ASSERT_NE(empty, nullptr);
    // An empty list comes back as an empty list, not as null or as a missing field.
    EXPECT_EQ((*empty)["components"][0]["fields"]["points"], json::array());
}

// A 2x2 uncompressed 24-bit BMP, the simplest image file to write by hand.
void writeBmp(const fs::path& file) {
    std::string b;
    // BMP numbers are stored with the lowest byte first. Shifting out single bytes gives that
    // order whatever the byte order of the machine.
    auto u16 = [&b](unsigned v) {
        b += static_cast<char>(v & 0xffu);
        b += static_cast<char>((v >> 8) & 0xffu);
    };
    auto u32 = [&b](unsigned v) {
        for (int i = 0; i < 4; ++i) {
            b += static_cast<char>((v >> (8 * i)) & 0xffu);
        }
    };
    // The pixels follow directly after the 14-byte file header and the 40-byte info header, as a
    // 24-bit image needs no colour table.
    const unsigned offset = 54;
    const unsigned dataSize = 16;  // two rows of 2 * 3 bytes, each padded to 8
    b += "BM";
    // The size of the whole file: 54 + 16 = 70 bytes.
    u32(offset + dataSize);
    u16(0);
    u16(0);
    u32(offset);
    u32(40);
    u32(2);
    u32(2);
    u16(1);
    u16(24);
    u32(0);
    u32(dataSize);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int row = 0; row < 2; ++row) {
        // The explicit length is needed because the data begins with a zero byte; built from the
        // literal alone, the string would end there and be empty. The 8 bytes are two pixels of 3
        // bytes and 2 bytes of padding.
        b += std::string("\0\0\xff\0\0\xff\0\0", 8);
    }
    writeFile(file, b);
}

TEST_F(RunnerTest, AssetReferencesAreFilesUnderTheContentFolder) {
    writeBmp(content_ / "art" / "dot.bmp");
    scene("Plain", kPlainScene);
    scene("Art", R"({"objects": [
        {"name": "Main Camera", "position": [0, 0, -10], "components": [{"kind": "Camera"}]},
        {"name": "Dot", "components": [
            {"kind": "SpriteRenderer", "fields": {"sprite": "art/dot.bmp"}},
            {"kind": "SpriteMask", "fields": {"sprite": "art/dot.bmp"}}]},
        {"name": "Blank", "components": [{"kind": "SpriteRenderer", "fields": {"sprite": null}}]}
    ]})");
    const json dump = dumpOf({"--scene", "Art"});
    const json* dot = findObject(dump, "Dot");
    ASSERT_NE(dot, nullptr);
    // The dump gives back the path from the scene file, relative to the content folder, and not
    // the place on disk it was loaded from.
    EXPECT_EQ((*dot)["components"][0]["fields"]["sprite"], "art/dot.bmp");
    EXPECT_EQ((*dot)["components"][1]["fields"]["sprite"], "art/dot.bmp");
    const json* blank = findObject(dump, "Blank");
    ASSERT_NE(blank, nullptr);
    // A null reference is valid and means no sprite, whereas an empty path is refused in the cases
    // below.
    EXPECT_TRUE((*blank)["components"][0]["fields"]["sprite"].is_null());

    struct Case {
        std::string path;
        std::string expected;
    };
    // Several of these would reach the existing picture if they were handed to the file system as
    // they stand: the doubled slash, the leading "./", the ".." detour and the absolute path. They
    // are refused for their form, so that an asset has a single spelling.
    const std::vector<Case> cases = {
        {"art/none.bmp", "not found"},
        {"Art/dot.bmp", "not found"},  // paths are exact, case included
        {"/art/dot.bmp", "asset path"},
        {"art//dot.bmp", "asset path"},
        {"art/", "asset path"},
        {"", "asset path"},
        {"art/../art/dot.bmp", "\"..\""},
        {"./art/dot.bmp", "asset path"},
        {"art\\dot.bmp", "asset path"},
        {(content_ / "art" / "dot.bmp").string(), "asset path"},  // absolute
        {"scenes/Plain.json", "Sprite asset"},                    // there, but no image
        {"art", "not found"},                                     // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Built as a json value and not pasted into text, so that dump() escapes the path. The
        // backslash in one of the cases would otherwise be read as part of a JSON escape, and the
        // scene would fail for the wrong reason.
        const json text = {
            {"objects",
             {{{"name", "Dot"},
               {"components", {{{"kind", "SpriteRenderer"}, {"fields", {{"sprite", c.path}}}}}}}}}};
        // The same scene name is used in each round and overwritten with the next path.
        scene("BadArt", text.dump());
        const Result r = run({"--scene", "BadArt"});
        // A bad reference stops the scene at loading, with the status for a scene that cannot
        // start, rather than showing an object without its picture.
        EXPECT_EQ(r.status, 3);
        const auto errLines = lines(r.err);
        ASSERT_EQ(errLines.size(), 1u) << r.err;
        EXPECT_NE(
            errLines[0].find("object \"Dot\", component \"SpriteRenderer\", field \"sprite\""),
            std::string::npos)
            << errLines[0];
        EXPECT_NE(errLines[0].find(c.expected), std::string::npos) << errLines[0];
    }
}

TEST_F(RunnerTest, SymbolicLinksMayNotLeadOutOfTheContentFolder) {
    scene("Plain", kPlainScene);
    // The files outside are a valid scene and a valid picture, so where they are is the one thing
    // that can be wrong with them.
    writeFile(dir_ / "outside" / "Plain.json", kPlainScene);
    writeBmp(dir_ / "outside" / "dot.bmp");
    writeBmp(content_ / "art" / "dot.bmp");
    fs::create_symlink(dir_ / "outside" / "Plain.json", content_ / "scenes" / "Out.json");
    // Here the link is a folder in the middle of the path, so looking at the last part of
    // "elsewhere/dot.bmp" alone would not show that it leaves the content folder.
    fs::create_symlink(dir_ / "outside", content_ / "elsewhere");
    fs::create_symlink(content_ / "art" / "dot.bmp", content_ / "art" / "alias.bmp");
    // This link has a relative target, resolved from the folder the link is in, while the
    // picture's alias above has an absolute one. Both kinds are covered.
    fs::create_symlink("Plain.json", content_ / "scenes" / "Alias.json");

    // Links that stay inside the content folder are followed.
    EXPECT_EQ(run({"--scene", "Alias"}).status, 0);
    // Returns the text of a scene with one sprite, so the accepted and the refused link are tried
    // with scenes that differ only in the path.
    const auto sceneWithSprite = [](const std::string& path) {
        return json{
            {"objects",
             {{{"name", "Dot"},
               {"components", {{{"kind", "SpriteRenderer"}, {"fields", {{"sprite", path}}}}}}}}}}
            .dump();
    };
    scene("Inside", sceneWithSprite("art/alias.bmp"));
    EXPECT_EQ(run({"--scene", "Inside"}).status, 0);

    const Result out = run({"--scene", "Out"});
    // A link that leads out counts as a scene that cannot start, the same status as for a name
    // that is refused.
    EXPECT_EQ(out.status, 3);
    ASSERT_EQ(lines(out.err).size(), 1u) << out.err;
    EXPECT_NE(out.err.find("scene name \"Out\" is refused: it leads outside the content folder"),
              std::string::npos)
        << out.err;
    scene("Away", sceneWithSprite("elsewhere/dot.bmp"));
    const Result r = run({"--scene", "Away"});
    EXPECT_EQ(r.status, 3);
    ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("asset path \"elsewhere/dot.bmp\" leads outside the content folder"),
              std::string::npos)
        << r.err;
}

// Numbers beyond what the field holds must refuse the file, like 1e300 for a
// float field does. Today a position of 1e39 loads as infinity (dumped as
// null) and 18446744073709551615 loads into an int field as -1.
TEST_F(RunnerTest, OutOfRangeNumbersAreRefused) {
    // The float limit is about 3.4e38, so 1e39 and -1e39 are just beyond it on either side, though
    // both are ordinary doubles. 18446744073709551615 is the largest unsigned 64-bit number.
    const std::vector<std::string> cases = {
        R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
        R"({"objects": [{"name": "A", "scale": [1, -1e39, 1]}]})",
        R"({"objects": [{"name": "A", "components": [{"kind": "SpriteRenderer",
            "fields": {"sortingOrder": 18446744073709551615}}]}]})",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        scene("Big", text);
        const Result r = run({"--scene", "Big"});
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    }
}

// ---------------------------------------------------------------------------
// Stored settings

TEST_F(RunnerTest, EmptyStoreDumpsAnEmptyObjectAndIsCreated) {
    scene("Plain", kPlainScene);
    EXPECT_EQ(settingsDump(), json::object());
    // The setup did not create the data folder, so the program has made both the folder and the
    // store.
    EXPECT_TRUE(fs::is_regular_file(data_ / "settings.db"));
}

TEST_F(RunnerTest, StoredSettingsSurviveRuns) {
    scene("Plain", kPlainScene);
    {
        // The block closes the store before the program opens the same file, so the two are not
        // using it at once.
        ft::engine::SettingsStore store(data_ / "settings.db");
        store.setInt("stars", 3);
        store.setFloat("volume", 0.5f);
        store.setString("lastScene", "Mainmenu");
        store.setString("empty", "");
        store.commit();
    }
    // The dump names the type beside each value, so the int 3 and the float 0.5 remain distinct.
    // 0.5 is exact in binary, which makes an exact comparison possible, and an empty string is
    // kept as a key with a value.
    const json expected = json::parse(R"({
        "empty": {"type": "string", "value": ""},
        "lastScene": {"type": "string", "value": "Mainmenu"},
        "stars": {"type": "int", "value": 3},
        "volume": {"type": "float", "value": 0.5}})");
    EXPECT_EQ(settingsDump(), expected);
    // The second dump shows that starting the program, dumping and ending it leaves the store as
    // it was.
    EXPECT_EQ(settingsDump(), expected);
    // And the file is still a store the game reads back.
    ft::engine::SettingsStore store(data_ / "settings.db");
    EXPECT_EQ(store.getInt("stars", 0), 3);
    EXPECT_EQ(store.getString("lastScene", ""), "Mainmenu");
}

TEST_F(RunnerTest, DamagedStoreIsSetAsideWithAWarningAndTheRunGoesOn) {
    scene("Plain", kPlainScene);
    const std::string garbage = "this is not a settings store\n";
    writeFile(data_ / "settings.db", garbage);
    const fs::path dumpFile = dir_ / "settings.json";
    const Result r = run({"--scene", "Plain", "--dump-settings", dumpFile.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // Damage to the store is a warning and not an error, since the game can go on with a fresh
    // one.
    EXPECT_NE(r.err.find("[warning] settings: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    EXPECT_EQ(json::parse(readFile(dumpFile), nullptr, false), json::object());

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(data_)) {
        // The name has an ending after this prefix that the test cannot know in advance, so it
        // lists the folder instead of opening a fixed file.
        if (entry.path().filename().string().starts_with("settings.db.damaged-")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    // The damaged file is moved and not rewritten: its bytes must be those the test put there, so
    // that something may still be recovered from it.
    EXPECT_EQ(readFile(aside[0]), garbage);
    EXPECT_NE(r.err.find(aside[0].string()), std::string::npos) << r.err;

    // The fresh store is fine: the next run has nothing to say about it.
    const Result again = run({"--scene", "Plain"});
    EXPECT_EQ(again.status, 0);
    // This run leaves out --dump-settings, so the word "settings" on standard error could come
    // only from a complaint about the store.
    EXPECT_EQ(again.err.find("settings"), std::string::npos) << again.err;
}

// --child: a classroom stand's first login names the one child of a new
// data folder; another name adds a child (the single store moving to child
// 1, every key kept); a known name plays as that child; --dump-settings
// shows the current child's store only.
TEST_F(RunnerTest, ChildPlaysOnTheirOwnStoreAndIsAddedWhenMissing) {
    scene("Plain", kPlainScene);
    const fs::path dumpFile = dir_ / "child.json";
    // Plays one frame as the named child and returns that child's settings. It also checks for
    // warnings each time, which the blocks further down rely on when they hold another child's
    // store open.
    const auto dumpAs = [&](const std::string& name) {
        fs::remove(dumpFile);
        const Result r =
            run({"--scene", "Plain", "--child", name, "--dump-settings", dumpFile.string()});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
        return json::parse(readFile(dumpFile), nullptr, false);
    };
    const fs::path children = data_ / "children";
    EXPECT_EQ(dumpAs("Anna"), json::object());
    EXPECT_FALSE(fs::exists(data_ / "settings.db"));
    {
        // There is no commit() here: the 3 read back below depends on the store saving its values
        // when the block ends. The block also closes the file before the program uses it.
        ft::engine::SettingsStore anna(children / "1" / "settings.db");
        anna.setInt("stars", 3);
    }
    // Ben is added as the second child and starts with nothing; Anna's stars must not show in his
    // store.
    EXPECT_EQ(dumpAs("Ben"), json::object());
    EXPECT_EQ(dumpAs("Anna")["stars"]["value"], 3);
    // The last run was as Anna, so a start without a name continues with her store.
    EXPECT_EQ(settingsDump()["stars"]["value"], 3) << "without --child, the child chosen last";
    // A name is the one the area would store: trimmed, Latin letters
    // without case, so these are Anna; twenty Thai letters are a name.
    EXPECT_EQ(dumpAs("  anna ")["stars"]["value"], 3);
    EXPECT_EQ(dumpAs("ANNA")["stars"]["value"], 3);
    // Twenty letters of 3 bytes each make 60 bytes. The name is accepted, so the limit of 20
    // counts letters, not bytes.
    const std::string thai = [] {
        std::string name;
        for (int n = 0; n < 20; ++n) {
            name += "\xE0\xB8\x81";  // ko kai
        }
        return name;
    }();
    EXPECT_EQ(dumpAs(thai), json::object());
    ft::engine::ChildIndex index(data_);
    // Anna, Ben and the Thai name. The starts as "  anna " and "ANNA" must not have added anyone.
    ASSERT_EQ(index.children().size(), 3u);
    // Ids follow the order of adding, starting with 1, and they name the folders under "children"
    // that this test opens directly.
    EXPECT_EQ(index.findByName("Ben")->id, 2);
    EXPECT_EQ(index.find(1)->name, "Anna");
    EXPECT_EQ(index.findByName(thai)->id, 3);
    {
        // Another copy playing as the child chosen last: a start as Anna
        // opens only her store, and a start as a new child only theirs, so
        // neither has anything to warn of.
        const ft::engine::SettingsStore elsewhere(children / "3" / "settings.db");
        // Child 3 was chosen last, and its store is held open by this test. If the program opened
        // the last child's store before it looked at --child, the clash would show as a warning in
        // dumpAs().
        EXPECT_EQ(dumpAs("Anna")["stars"]["value"], 3);
    }
    {
        const ft::engine::SettingsStore elsewhere(children / "1" / "settings.db");
        // Anna was chosen last by now and her store is the one held open. Dora is new, so only a
        // store of her own may be touched.
        EXPECT_EQ(dumpAs("Dora"), json::object());
    }

    // An old single store with keys: a new name moves it, keys and all.
    fs::remove_all(data_);
    {
        // Starts the second scenario in an emptied data folder: one store directly in it and no
        // children yet.
        ft::engine::SettingsStore single(data_ / "settings.db");
        single.setInt("stars", 5);
    }
    // Cleo gets an empty store because the old one becomes child 1, which makes her child 2. The
    // next line finds the old value 5 under child 1.
    EXPECT_EQ(dumpAs("Cleo"), json::object());
    EXPECT_EQ(ft::engine::SettingsStore(children / "1" / "settings.db").getInt("stars", 0), 5);
    EXPECT_FALSE(fs::exists(data_ / "settings.db"));

    // Twelve children and a thirteenth name: one line, nothing runs.
    for (int n = 0; n < 10; ++n) {
        // Two children exist at this point, the moved store and Cleo, so ten more make 12. A new
        // index is read from the folder for each addition.
        ft::engine::ChildIndex(data_).add("", n);
    }
    const Result full = run({"--scene", "Plain", "--child", "Dan"});
    EXPECT_EQ(full.status, 2);
    EXPECT_NE(full.err.find("there are already 12 children"), std::string::npos) << full.err;
    // Read again from disk: the refused name has added nobody.
    EXPECT_EQ(ft::engine::ChildIndex(data_).children().size(), 12u);
}

// ---------------------------------------------------------------------------
// The log file

TEST_F(RunnerTest, LogFileReceivesTheLogLinesAndIsAppended) {
    scene("Plain", kPlainScene);
    const fs::path logFile = dir_ / "logs.txt";
    for (int i = 0; i < 2; ++i) {
        const Result r = run({"--scene", "Plain", "--frames", "3", "--log", logFile.string()});
        EXPECT_EQ(r.status, 0) << r.err;
    }
    const auto logged = lines(readFile(logFile));
    int started = 0;
    int finished = 0;
    for (const auto& line : logged) {
        // Each comparison gives 0 or 1, so the sums count matching lines. This one compares only
        // the beginning, leaving the rest of the line free to change, while the next compares the
        // whole line.
        started += line.starts_with("[info] running scene \"Plain\" headless for 3 frames");
        finished += line == "[info] finished after 3 frames in scene \"Plain\"";
    }
    // Two of each after two runs shows that the second run added to the file instead of emptying
    // it, and that a line is logged once per run.
    EXPECT_EQ(started, 2) << readFile(logFile);
    EXPECT_EQ(finished, 2) << readFile(logFile);

    // The folder "nope" does not exist, and --log is expected to refuse the path rather than
    // create it.
    const Result bad = run({"--scene", "Plain", "--log", (dir_ / "nope" / "log.txt").string()});
    EXPECT_EQ(bad.status, 2);
    ASSERT_EQ(lines(bad.err).size(), 1u) << bad.err;
    EXPECT_NE(bad.err.find("log file"), std::string::npos) << bad.err;
}

// What --log will not write to is refused at start, before anything runs:
// never a wait for a FIFO's reader, never a device that takes nothing.
TEST_F(RunnerTest, LogTargetsThatAreNotFilesOrTerminalsAreRefusedAtStart) {
    scene("Plain", kPlainScene);
    const fs::path fifo = dir_ / "log.fifo";
    // Nothing ever reads from this FIFO, so opening it for writing in the ordinary way would
    // block.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string target;
        const char* reason;
    };
    // /dev/null would accept each line and keep none, and /dev/full can be opened but fails at the
    // first write. Both are refused by type, before a line is lost.
    const Case cases[] = {
        {fifo.string(), "FIFO"},
        {"/dev/full", "not a regular file or a terminal"},
        {"/dev/null", "not a regular file or a terminal"},
        {dir_.string(), "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The timeout only ends a run that would wait for ever.
        const Result r = runRaw({"--headless", "--data", data_.string(), "--content",
                                 content_.string(), "--scene", "Plain", "--log", c.target},
                                "timeout 60 ");
        // When the time is up, timeout exits with 124, so a run that hangs shows up here as a
        // wrong status and not as a test that never ends.
        EXPECT_EQ(r.status, 2) << r.err;
        ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("log file"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(data_ / "settings.db"));  // nothing ran
    }
}

// A log file that stops taking lines (here the file size limit, as a full
// disk would) is said once on standard error and in the exit status, and
// the run goes on to its end with its settings saved.
TEST_F(RunnerTest, ALogFileThatFillsUpIsReportedOnceAndTheExitStatusSaysSo) {
    scene("Plain", kPlainScene);
    const fs::path logFile = dir_ / "log.txt";
    // Fills the file with 65436 of the 65536 bytes it may have. The log can be opened and still
    // has some room, so the failure comes while the run is logging and not at the start.
    writeFile(logFile, std::string(64 * 1024 - 100, '.'));  // 100 bytes short of the limit
    const fs::path dump = dir_ / "settings.json";
    // /bin/sh counts the limit in blocks of 512 bytes: 64 KiB.
    const Result limited = runRaw(
        {"--headless", "--data", data_.string(), "--content", content_.string(), "--scene", "Plain",
         "--frames", "30", "--log", logFile.string(), "--dump-settings", dump.string()},
        "ulimit -f 128; ");
    // The run is completed and the settings are dumped, yet the status is 2, as for a dump that
    // could not be written. Passing the size limit also raises SIGXFSZ, which ends a process by
    // default, so the program has to survive that signal to get this far.
    EXPECT_EQ(limited.status, 2) << limited.err;
    int reported = 0;
    for (const auto& line : lines(limited.err)) {
        reported += line.starts_with("[error] the log file ") &&
                    line.find("cannot be written") != std::string::npos;
    }
    // Once the file is full each further line fails too, but the report must not be repeated for
    // them.
    EXPECT_EQ(reported, 1) << limited.err;
    EXPECT_NE(limited.err.find("[info] finished after 30 frames"), std::string::npos)
        << limited.err;
    EXPECT_EQ(json::parse(readFile(dump), nullptr, false), json::object());
}

// A standard error whose reader has gone (a closed pipe) costs the game
// nothing: no SIGPIPE, the run ends as usual and writes what it should.
TEST_F(RunnerTest, AClosedPipeOnStandardErrorNeverStopsTheRun) {
    scene("Plain", kPlainScene);
    const fs::path logFile = dir_ / "log.txt";
    const fs::path dump = dir_ / "settings.json";
    // The shell gives the status of a pipeline's last command, here `true`. The program's own
    // status is therefore written to this file from inside the braces.
    const fs::path status = dir_ / "status.txt";
    const std::vector<std::string> args = {
        "--headless",     "--data",          data_.string(), "--content", content_.string(),
        "--scene",        "Plain",           "--frames",     "30",        "--log",
        logFile.string(), "--dump-settings", dump.string()};
    // The pipe's reader ends at once; the program starts after it is gone.
    const std::string command = "{ sleep 0.5; " + quote(kProgram.string()) + " " + show(args) +
                                " >/dev/null; echo $? >" + quote(status.string()) +
                                "; } 2>&1 | true";
    // Shows only that the shell could run the pipeline; the program's result is checked in the
    // next line.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // A program killed by SIGPIPE, signal 13, would leave 141 here. The newline comes from echo.
    EXPECT_EQ(readFile(status), "0\n");
    EXPECT_EQ(json::parse(readFile(dump), nullptr, false), json::object());
    // The log file still receives the closing line although the same text could not be delivered
    // to standard error.
    EXPECT_NE(readFile(logFile).find("[info] finished after 30 frames"), std::string::npos);
}

// ---------------------------------------------------------------------------
// docs/scenes.md

// The complete example in the scene document is a scene the program loads.
TEST_F(RunnerTest, SceneDocumentExampleLoads) {
    const std::string doc = readFile(kSourceDir / "docs" / "scenes.md");
    // The heading is searched with the newline before it, so a mention of it inside a sentence
    // does not count.
    const auto heading = doc.find("\n## A complete example");
    ASSERT_NE(heading, std::string::npos);
    const auto open = doc.find("```json\n", heading);
    ASSERT_NE(open, std::string::npos);
    // Skips the opening fence: "```json" and its newline are 8 characters.
    const auto start = open + 8;
    // Searching from `start` keeps the opening fence from being taken for the closing one.
    const auto close = doc.find("\n```", start);
    ASSERT_NE(close, std::string::npos);
    // The extra character takes in the newline that ends the last line of JSON. The example is
    // loaded from the test's own content folder, which holds no pictures, so it must not refer to
    // asset files.
    scene("Example", doc.substr(start, close - start + 1));

    const json dump = dumpOf({"--scene", "Example"});
    ASSERT_FALSE(dump.is_discarded());
    ASSERT_EQ(dump["scenes"].size(), 1u);
    EXPECT_FALSE(dump["scenes"][0]["objects"].empty());
    EXPECT_NE(findObject(dump, "Main Camera"), nullptr);
}

}  // namespace

// A logout, a service manager stopping the game, or Ctrl+C in a terminal: the
// run ends after the frame in progress and finishes as any other way out
// (status 0, the reason logged), rather than running on because SDL made a
// quit event of the signal, or dying in the middle of a frame.
TEST_F(RunnerTest, StopSignalsEndTheRunAfterTheFrameInProgress) {
    scene("Plain", kPlainScene);
    // The number is what the log must show and the name is what the shell's kill command takes.
    const struct {
        const char* name;
        int number;
    } signals[] = {{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}};
    for (const auto& sig : signals) {
        SCOPED_TRACE(sig.name);
        const fs::path out = dir_ / "stopped.txt";
        // Otherwise the wait in the script could find the start line of the previous signal's run
        // and send the signal before this program has its handlers.
        fs::remove(out);
        // A frame count far beyond what the test could wait for, so that the signal is what ends
        // the run.
        const std::string program =
            quote(kProgram.string()) + " " +
            show({"--headless", "--data", data_.string(), "--content", content_.string(), "--scene",
                  "Plain", "--frames", "1000000000"});
        // The signal is sent once the run has said it started, so the
        // handlers are in place; the run would take days otherwise.
        const std::string script = program + " >" + quote(out.string()) +
                                   " 2>&1 & p=$!; i=0; until grep -q 'headless for' " +
                                   quote(out.string()) +
                                   " || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done; kill -" +
                                   sig.name + " $p; wait $p";
        // The script starts the program in the background, looks for its start line every 0.1
        // seconds up to 600 times (about a minute), sends the signal and ends with the status that
        // `wait` returns. quote() is applied a second time to text that already contains quotes,
        // which works because it escapes them. A shell without job control starts background
        // commands with SIGINT ignored, so the INT round needs the program to install its own
        // handler.
        const int raw = std::system(("sh -c " + quote(script)).c_str());
        const std::string log = readFile(out);
        ASSERT_TRUE(WIFEXITED(raw)) << log;
        // Death by the signal itself would give 128 plus its number, such as 143 for TERM. A
        // status of 0 shows that the program caught it and finished in the normal way.
        EXPECT_EQ(WEXITSTATUS(raw), 0) << log;
        EXPECT_NE(log.find("[info] signal " + std::to_string(sig.number) + " ("), std::string::npos)
            << log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    }
}
