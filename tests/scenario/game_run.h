// Runs the built fingertrail program headless on the shipped content, as a
// player's session would go: a scene, an input script, a data folder of its
// own that later runs may share, and the settings and scene dumps at exit.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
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

// What one run left behind.
struct GameRun {
    int status = -1;
    std::string err;  // standard error: the log lines
    json settings;    // --dump-settings
    json scene;       // --dump-scene

    // The dumped object at `path` ("Parent/Child") in any loaded scene, or null.
    const json* object(const std::string& path) const {
        if (!scene.contains("scenes")) {
            return nullptr;
        }
        for (const json& s : scene["scenes"]) {
            for (const json& o : s["objects"]) {
                if (o.value("path", "") == path) {
                    return &o;
                }
            }
        }
        return nullptr;
    }

    // A field of the first component of `kind` on the object at `path`, or null.
    json field(const std::string& path, const std::string& kind, const std::string& name) const {
        if (const json* o = object(path)) {
            for (const json& c : (*o)["components"]) {
                if (c.value("kind", "") == kind && c["fields"].contains(name)) {
                    return c["fields"][name];
                }
            }
        }
        return nullptr;
    }

    // The name of the active scene after the run, or "".
    std::string activeScene() const {
        if (scene.contains("scenes")) {
            for (const json& s : scene["scenes"]) {
                if (s.value("active", false)) {
                    return s.value("name", "");
                }
            }
        }
        return "";
    }
};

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
    // any `extra` options; the date is fixed so stored dates are known.
    GameRun play(const std::string& scene, const std::string& script, int frames,
                 const std::vector<std::string>& extra = {}) {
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
        std::vector<std::string> args = {(fs::path(FT_BINARY_DIR) / "fingertrail").string(),
                                         "--headless",
                                         "--content",
                                         (fs::path(FT_SOURCE_DIR) / "content").string(),
                                         "--data",
                                         data().string(),
                                         "--date",
                                         "2021-03-05",
                                         "--scene",
                                         scene,
                                         "--frames",
                                         std::to_string(frames),
                                         "--input",
                                         input.string(),
                                         "--dump-settings",
                                         settings.string(),
                                         "--dump-scene",
                                         dump.string()};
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
        return run;
    }

    // An input script line pair: a pointer press and release at one pixel.
    static std::string tap(int frame, int x, int y) {
        const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return "at " + std::to_string(frame) + " pointer down" + at + "at " +
               std::to_string(frame + 1) + " pointer up" + at;
    }

    fs::path dir_;
};

}  // namespace ft::scenario
