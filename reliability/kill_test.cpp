// Kill test for the stored settings. Plays a stage to its record and clears
// the records board, headless, on one data folder, and kills the game with
// SIGKILL at random moments: half of the kills land while a settings commit
// is on disk (its rollback journal exists), the others anywhere in the run.
// After every kill the store is opened again as the next run would, and must
//   - open without being set aside as damaged, and
//   - hold every record (a stage's times and dates, a take-turn slot, any
//     other key) wholly as it was before the run or wholly as the run leaves it.
//
//   ft_kill_test [--kills N] [--seed S] [--program FILE] [--content DIR] [--work DIR]
//
// Prints the figures and exits 0 when every kill passed.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/store/settings_store.h"
#include "records/settings_keys.h"

namespace {

namespace fs = std::filesystem;
using ft::engine::SettingsStore;
using Clock = std::chrono::steady_clock;
using Values = std::map<std::string, SettingsStore::Value, std::less<>>;

struct Scenario {
    std::string name;
    std::vector<std::string> args;  // after --headless --data DIR
};

std::string readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The frame of the last line of an input script.
int lastFrameOf(const fs::path& script) {
    std::istringstream in(readWhole(script));
    int last = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string at;
        int frame = 0;
        if (words >> at >> frame && at == "at") {
            last = frame;
        }
    }
    return last;
}

std::string tap(int frame, int x, int y) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return "at " + std::to_string(frame) + " pointer down" + at + "at " +
           std::to_string(frame + 1) + " pointer up" + at;
}

// Which keys form one record: the keys of a stage, of a take-turn slot;
// every other key is a record of its own.
std::string recordOf(const std::string& key) {
    for (const std::string_view stage : ft::records::kStageNames) {
        if (key.starts_with(stage)) {
            for (const std::string_view s :
                 {ft::records::suffix::kBestTime, ft::records::suffix::kSaveTime,
                  ft::records::suffix::kSaveBestTime, ft::records::suffix::kSaveBestDate,
                  ft::records::suffix::kSaveLastTime, ft::records::suffix::kSaveLastDate}) {
                if (key == ft::records::recordKey(stage, s)) {
                    return "stage " + std::string(stage);
                }
            }
        }
    }
    for (int slot = 1; slot <= ft::records::kTaketurnSlots; ++slot) {
        if (key == ft::records::taketurnDateKey(slot) ||
            key == ft::records::taketurnTimeKey(slot) ||
            key == ft::records::taketurnGamesKey(slot)) {
            return "take-turn slot " + std::to_string(slot);
        }
    }
    return "key " + key;
}

std::map<std::string, Values> records(const Values& values) {
    std::map<std::string, Values> out;
    for (const auto& [key, value] : values) {
        out[recordOf(key)].emplace(key, value);
    }
    return out;
}

std::string show(const Values& values) {
    std::string out;
    for (const auto& [key, value] : values) {
        out += key + "=";
        std::visit(
            [&out](const auto& v) {
                std::ostringstream s;
                s << v;
                out += s.str();
            },
            value);
        out += "; ";
    }
    return out;
}

// Opens the store as the next run would; `setAside` is whether it called
// the file damaged.
Values openStore(const fs::path& file, bool& setAside) {
    ft::engine::LogCapture capture;
    const SettingsStore store(file);
    setAside = capture.contains("moved it to") || capture.count(ft::log::Level::Error) > 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            setAside = true;
        }
    }
    return store.values();
}

struct Outcome {
    bool finished = false;  // ran to its end before the kill
    int status = 0;
    int commitsSeen = 0;
    double seconds = 0.0;
};

// Runs the game; kills it at `killAt` seconds, or on seeing commit number
// `killAtCommit` (then after a few microseconds more), whichever is set.
Outcome runGame(const fs::path& program, const fs::path& content, const fs::path& data,
                const Scenario& scenario, double killAt, int killAtCommit, int delayMicros) {
    std::vector<std::string> words = {program.string(), "--headless", "--data",
                                      data.string(),    "--content",  content.string()};
    words.insert(words.end(), scenario.args.begin(), scenario.args.end());
    const fs::path journal = data / "settings.db-journal";
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        // The game's own output is not wanted; a child that cannot silence
        // it stops rather than mixing its lines into the report.
        if (std::freopen("/dev/null", "w", stderr) == nullptr ||
            std::freopen("/dev/null", "w", stdout) == nullptr) {
            std::_Exit(126);
        }
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    Outcome outcome;
    bool inCommit = false;
    while (true) {
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) == pid) {
            outcome.finished = true;
            outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            break;
        }
        struct stat info {};
        const bool journalThere = ::stat(journal.c_str(), &info) == 0;
        if (journalThere && !inCommit) {
            ++outcome.commitsSeen;
        }
        inCommit = journalThere;
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        const bool due = (killAt > 0.0 && now >= killAt) ||
                         (killAtCommit > 0 && outcome.commitsSeen >= killAtCommit);
        if (due) {
            if (killAtCommit > 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
            }
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            outcome.finished = WIFEXITED(raw);
            outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return outcome;
}

void copyStore(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    for (const char* name : {"settings.db", "settings.db-journal"}) {
        if (fs::exists(from / name)) {
            fs::copy_file(from / name, to / name);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 50;
    unsigned seed = 1;
    fs::path program = fs::path(FT_BINARY_DIR) / "fingertrail";
    fs::path work = fs::temp_directory_path() / ("ft-kill-" + std::to_string(::getpid()));
    fs::path content = fs::path(FT_SOURCE_DIR) / "content";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--kills") {
            kills = std::atoi(argv[i + 1]);
        } else if (option == "--seed") {
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (option == "--program") {
            program = argv[i + 1];
        } else if (option == "--content") {
            content = argv[i + 1];
        } else if (option == "--work") {
            work = argv[i + 1];
        } else {
            std::cerr << "ft_kill_test: unknown option " << option << "\n";
            return 2;
        }
    }
    ft::engine::setLogToStderr(false);
    const fs::path data = work / "data";
    const fs::path reference = work / "reference";
    fs::create_directories(data);

    // A category played from the menu to its record and the take-turn log,
    // on one of two dates (so the records change), and the records board
    // cleared with its confirmation.
    const fs::path runScript = content / "scripts" / "Straight.16_9.script";
    const std::string runFrames = std::to_string(lastFrameOf(runScript) + 180);
    const fs::path clearScript = work / "clear.script";
    std::ofstream(clearScript) << tap(5, 1100, 86) << tap(20, 640, 306);
    auto category = [&](const std::string& date) {
        return Scenario{"Straight played on " + date,
                        {"--scene", "Mainmenu", "--size", "1920x1080", "--input",
                         runScript.string(), "--frames", runFrames, "--date", date}};
    };
    const std::vector<Scenario> scenarios = {
        category("2021-03-05"),
        {"records cleared",
         {"--scene", "Records", "--input", clearScript.string(), "--frames", "30"}},
        category("2021-03-06"),
    };

    std::mt19937 random(seed);
    std::map<std::pair<std::string, std::size_t>, Values> afterCache;  // (before, scenario)
    std::map<std::size_t, std::pair<double, int>> measured;            // seconds, commits
    int failures = 0;
    int inCommit = 0;
    int finishedFirst = 0;
    int recordsChecked = 0;
    int recordsFromAfter = 0;  // records the killed run had already changed
    bool setAside = false;
    Values now = openStore(data / "settings.db", setAside);
    const auto start = Clock::now();
    for (int k = 0; k < kills; ++k) {
        const std::size_t which = static_cast<std::size_t>(k) % scenarios.size();
        const Scenario& scenario = scenarios[which];
        const Values before = now;
        const auto key = std::make_pair(show(before), which);
        if (!afterCache.contains(key)) {
            copyStore(data, reference);
            const Outcome full = runGame(program, content, reference, scenario, 0.0, 0, 0);
            if (!full.finished || full.status != 0) {
                std::cerr << "ft_kill_test: the uninterrupted run of " << scenario.name
                          << " failed with status " << full.status << "\n";
                return 1;
            }
            measured[which] = {full.seconds, full.commitsSeen};
            bool refAside = false;
            afterCache[key] = openStore(reference / "settings.db", refAside);
        }
        const Values& after = afterCache[key];
        const auto [seconds, commits] = measured[which];

        // Half of the kills on a commit in progress, half anywhere.
        const bool onCommit = commits > 0 && random() % 2 == 0;
        Outcome outcome;
        if (onCommit) {
            const int nth = 1 + static_cast<int>(random() % static_cast<unsigned>(commits));
            outcome = runGame(program, content, data, scenario, 0.0, nth,
                              static_cast<int>(random() % 3000));
        } else {
            std::uniform_real_distribution<double> at(0.0, seconds);
            outcome = runGame(program, content, data, scenario, at(random), 0, 0);
        }
        inCommit += onCommit ? 1 : 0;
        finishedFirst += outcome.finished ? 1 : 0;

        now = openStore(data / "settings.db", setAside);
        std::string fault;
        if (setAside) {
            fault = "the store was set aside as damaged";
        }
        const auto recordsBefore = records(before);
        const auto recordsAfter = records(after);
        for (const auto& [name, values] : records(now)) {
            ++recordsChecked;
            const auto b = recordsBefore.find(name);
            const auto a = recordsAfter.find(name);
            const bool asBefore = b != recordsBefore.end() && b->second == values;
            const bool asAfter = a != recordsAfter.end() && a->second == values;
            if (asAfter && !asBefore) {
                ++recordsFromAfter;
            }
            if (!asBefore && !asAfter) {
                fault += name + " is neither as before nor as after: " + show(values) + " ";
            }
        }
        for (const auto& [name, values] : recordsBefore) {
            const bool gone = !records(now).contains(name);
            if (gone && recordsAfter.contains(name)) {
                fault += name + " vanished though the run keeps it ";
            }
        }
        if (!fault.empty()) {
            ++failures;
            std::cerr << "kill " << k << " (" << scenario.name << ", "
                      << (onCommit ? "in a commit" : "at a random moment") << "): " << fault
                      << "\n";
            if (setAside) {
                return 1;  // nothing further to learn from a store set aside
            }
        }
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "kills: " << kills << " (" << inCommit << " while a commit was on disk, "
              << (kills - inCommit) << " at random moments; " << finishedFirst
              << " runs had ended before their kill)\n"
              << "records checked after the kills: " << recordsChecked << " (" << recordsFromAfter
              << " already as the run leaves them)\n"
              << "stores set aside: " << (setAside ? 1 : 0) << "\n"
              << "records neither wholly before nor wholly after: " << failures << "\n"
              << "seconds: " << total << "\n";
    std::error_code ec;
    fs::remove_all(work, ec);
    return failures == 0 ? 0 : 1;
}
