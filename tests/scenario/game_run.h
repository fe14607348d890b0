// Runs the built fingertrail program headless on the shipped content, as a
// player's session would go: a scene, an input script, a data folder of its
// own that later runs may share, and the settings and scene dumps at exit
// (and at any frames asked for).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ft::scenario {

namespace fs = std::filesystem;
using nlohmann::json;

inline std::string readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string shellQuote(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The program the scenario tests run: the build's own, or FT_TEST_GAME when
// set (scripts/arm64 names a wrapper that runs the arm64 build under
// emulation, so the same checks hold for it).
inline std::string gameProgram() {
    const char* other = std::getenv("FT_TEST_GAME");
    return other && *other ? std::string(other)
                           : (fs::path(FT_BINARY_DIR) / "fingertrail").string();
}

// The text of a shipped input script, content/scripts/NAME.script.
inline std::string shippedScriptText(const std::string& name) {
    return readWhole(fs::path(FT_SOURCE_DIR) / "content" / "scripts" / (name + ".script"));
}

// The log's error and warning lines, one per line; "" when there are none.
inline std::string loggedProblems(const std::string& log) {
    std::istringstream in(log);
    std::string problems;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[error]", 0) == 0 || line.rfind("[warning]", 0) == 0) {
            problems += line + "\n";
        }
    }
    return problems;
}

// How often `part` occurs in `text`.
inline int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// An input script with every line moved `frames` later.
inline std::string delayed(const std::string& script, int frames) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("at ", 0) == 0) {
            const std::size_t end = line.find(' ', 3);
            line = "at " + std::to_string(std::stoi(line.substr(3, end - 3)) + frames) +
                   line.substr(end);
        }
        out += line + "\n";
    }
    return out;
}

// The dumped object at `path` ("Parent/Child") in any loaded scene of a scene
// dump, or null.
inline const json* dumpedObject(const json& dump, const std::string& path) {
    if (!dump.is_object() || !dump.contains("scenes")) {
        return nullptr;
    }
    for (const json& s : dump["scenes"]) {
        for (const json& o : s["objects"]) {
            if (o.value("path", "") == path) {
                return &o;
            }
        }
    }
    return nullptr;
}

// A field of the first component of `kind` on the object at `path`, or null.
inline json dumpedField(const json& dump, const std::string& path, const std::string& kind,
                        const std::string& name) {
    if (const json* o = dumpedObject(dump, path)) {
        for (const json& c : (*o)["components"]) {
            if (c.value("kind", "") == kind && c["fields"].contains(name)) {
                return c["fields"][name];
            }
        }
    }
    return nullptr;
}

// The name of the dump's active scene, or "".
inline std::string dumpedActiveScene(const json& dump) {
    if (dump.is_object() && dump.contains("scenes")) {
        for (const json& s : dump["scenes"]) {
            if (s.value("active", false)) {
                return s.value("name", "");
            }
        }
    }
    return "";
}

// The screen pixel (origin bottom-left, rounded) `offset` interface units
// from `anchor` (0..1 of the screen) on a `width` x `height` screen: the
// shipped interfaces are laid out for 1280 x 720 and scaled halfway, in log
// space, between following the screen's width and its height.
inline std::pair<int, int> uiPoint(int width, int height, std::pair<double, double> anchor,
                                   std::pair<double, double> offset) {
    const double logW = std::log2(width / 1280.0);
    const double logH = std::log2(height / 720.0);
    const double s = std::exp2((logW + logH) / 2);
    return {static_cast<int>(std::lround(anchor.first * width + offset.first * s)),
            static_cast<int>(std::lround(anchor.second * height + offset.second * s))};
}

// What one run left behind.
struct GameRun {
    int status = -1;
    std::string err;            // standard error: the log lines
    json settings;              // --dump-settings
    json scene;                 // --dump-scene
    std::vector<json> dumpsAt;  // --dump-scene-at, in the order asked for

    const json* object(const std::string& path) const { return dumpedObject(scene, path); }
    json field(const std::string& path, const std::string& kind, const std::string& name) const {
        return dumpedField(scene, path, kind, name);
    }
    std::string activeScene() const { return dumpedActiveScene(scene); }
};

// An input script line pair: a pointer press and release at one pixel.
inline std::string tap(int frame, int x, int y) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return "at " + std::to_string(frame) + " pointer down" + at + "at " +
           std::to_string(frame + 1) + " pointer up" + at;
}

// A tap on the middle of the interface element at `path` as a scene dump
// shows it laid out, so a test presses a button wherever the layout puts it.
// "" (and a test failure) when the dump has no such element.
inline std::string tapOn(const json& dump, const std::string& path, int frame) {
    const json* o = dumpedObject(dump, path);
    if (!o || !o->contains("rect")) {
        ADD_FAILURE() << "no interface element " << path << " in scene " << dumpedActiveScene(dump);
        return "";
    }
    const json& r = (*o)["rect"];
    return tap(frame, static_cast<int>(r[0].get<double>() + r[2].get<double>() / 2),
               static_cast<int>(r[1].get<double>() + r[3].get<double>() / 2));
}

// A temporary folder for one test: its data folder persists across the
// test's runs, like a player's machine between sessions.
class GameSession : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ft-scenario-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path data() const { return dir_ / "data"; }

    // Runs `scene` for `frames` frames with `script` (input script lines) and
    // any `extra` options, dumping the scenes also at the end of each of
    // `dumpFrames`; the date is fixed so stored dates are known.
    GameRun play(const std::string& scene, const std::string& script, int frames,
                 const std::vector<std::string>& extra = {},
                 const std::vector<int>& dumpFrames = {}) {
        const fs::path input = dir_ / "input.txt";
        const fs::path settings = dir_ / "settings.json";
        const fs::path dump = dir_ / "scene.json";
        const fs::path err = dir_ / "stderr.txt";
        {
            std::ofstream out(input, std::ios::trunc);
            out << script;
        }
        fs::remove(settings);
        fs::remove(dump);
        std::vector<std::string> args = {
            gameProgram(),     "--headless",
            "--content",       (fs::path(FT_SOURCE_DIR) / "content").string(),
            "--data",          data().string(),
            "--date",          "2021-03-05",
            "--scene",         scene,
            "--frames",        std::to_string(frames),
            "--input",         input.string(),
            "--dump-settings", settings.string(),
            "--dump-scene",    dump.string()};
        std::vector<fs::path> dumpsAt;
        for (std::size_t i = 0; i < dumpFrames.size(); ++i) {
            dumpsAt.push_back(dir_ / ("scene-at-" + std::to_string(i) + ".json"));
            fs::remove(dumpsAt.back());
            args.push_back("--dump-scene-at");
            args.push_back(std::to_string(dumpFrames[i]) + ":" + dumpsAt.back().string());
        }
        args.insert(args.end(), extra.begin(), extra.end());
        std::string command;
        for (const auto& a : args) {
            command += shellQuote(a) + " ";
        }
        command += ">/dev/null 2>" + shellQuote(err.string());
        const int raw = std::system(command.c_str());
        GameRun run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.err = readWhole(err);
        run.settings = json::parse(readWhole(settings), nullptr, false);
        run.scene = json::parse(readWhole(dump), nullptr, false);
        for (const fs::path& file : dumpsAt) {
            run.dumpsAt.push_back(json::parse(readWhole(file), nullptr, false));
        }
        return run;
    }

    static std::string tap(int frame, int x, int y) { return scenario::tap(frame, x, y); }

    fs::path dir_;
};

}  // namespace ft::scenario
