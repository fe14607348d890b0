// Kill test for the children's index. A worker process adds, renames and
// removes children on one data folder, without pause, and is killed with
// SIGKILL at a random moment; every eighth round starts again from a single
// store, so kills also land during its move into the children layout. After
// every kill the folder is opened as the next start would, and must
//   - open with no warning and no error (nothing damaged, nothing set aside),
//   - list one to twelve children, each with a store on disk that opens
//     whole, and leave no folder that no child owns (nothing half-made),
//   - keep the first child (whom the worker never touches) with every key
//     of the single store they started from (nothing lost).
//
//   ft_children_kill_test [--kills N] [--seed S] [--work DIR]
//
// Prints the figures and exits 0 when every kill passed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/store/child_index.h"
#include "engine/store/settings_store.h"

namespace {

namespace fs = std::filesystem;
using ft::engine::ChildIndex;
using ft::engine::SettingsStore;

// The first child's keys, as a single store holds them before the move.
void writeSingleStore(const fs::path& data) {
    SettingsStore store(data / "settings.db");
    store.setInt("Sharing", 0);
    store.setFloat("StraightBestTime", 12.5f);
    store.setString("StraightSaveBestDate", "5/3/2021");
}

bool firstChildWhole(const fs::path& file) {
    SettingsStore store(file);
    return store.getInt("Sharing", -1) == 0 && store.getFloat("StraightBestTime", 0) == 12.5f &&
           store.getString("StraightSaveBestDate", "") == "5/3/2021";
}

// The worker: changes the children until it is killed.
[[noreturn]] void changeChildren(const fs::path& data, unsigned seed) {
    std::mt19937 random(seed);
    for (long long n = 0;; ++n) {
        ChildIndex index(data);
        const auto& all = index.children();
        const int pick = all[random() % all.size()].id;
        const int what = static_cast<int>(random() % 3);
        if (all.size() < 2 || (what == 0 && all.size() < ChildIndex::kMaxChildren)) {
            index.add("Child" + std::to_string(n), static_cast<int>(random() % 12));
        } else if (what == 1 && pick != 1) {
            index.rename(pick, "Name" + std::to_string(n));
        } else if (pick != 1) {
            index.remove(pick);
        }
    }
}

struct Figures {
    int kills = 0;
    int failed = 0;
    int single = 0;    // the next start found the single layout
    int moved = 0;     // ... the children layout
    int children = 0;  // children found, summed over the kills
};

// One check after a kill; prints why it failed.
bool check(const fs::path& data, Figures& figures) {
    ft::engine::LogCapture log;
    bool ok = true;
    const auto fail = [&](const std::string& why) {
        std::cerr << "kill " << figures.kills << ": " << why << "\n";
        ok = false;
    };
    {
        ChildIndex index(data);
        if (!index.split()) {
            ++figures.single;
            if (!firstChildWhole(data / "settings.db")) {
                fail("the single store lost a key");
            }
        } else {
            ++figures.moved;
            const auto& all = index.children();
            figures.children += static_cast<int>(all.size());
            if (all.empty() || all.size() > ChildIndex::kMaxChildren || all.front().id != 1) {
                fail("the index lists " + std::to_string(all.size()) + " children");
            }
            for (const auto& child : all) {
                if (!fs::is_regular_file(index.storeFile(child.id))) {
                    fail("child " + std::to_string(child.id) + " is listed without a store");
                }
            }
            for (const auto& entry : fs::directory_iterator(data / "children")) {
                const std::string name = entry.path().filename().string();
                if (entry.is_directory() && index.find(std::atoi(name.c_str())) == nullptr) {
                    fail("a folder no child owns: " + name);
                }
            }
            if (!all.empty() && all.front().id == 1 && !firstChildWhole(index.storeFile(1))) {
                fail("the first child's store lost a key");
            }
            for (const auto& child : all) {
                SettingsStore store(index.storeFile(child.id));
            }
        }
    }
    if (log.count(ft::log::Level::Warning) + log.count(ft::log::Level::Error) > 0) {
        for (const auto& line : log.lines()) {
            fail("the log says: " + line.text);
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 200;
    unsigned seed = 1;
    fs::path work = fs::temp_directory_path() / ("ft-children-kill-" + std::to_string(getpid()));
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--kills") {
            kills = std::atoi(argv[i + 1]);
        } else if (option == "--seed") {
            seed = static_cast<unsigned>(std::atol(argv[i + 1]));
        } else if (option == "--work") {
            work = argv[i + 1];
        } else {
            std::cerr << "ft_children_kill_test: unknown option " << option << "\n";
            return 2;
        }
    }
    const fs::path data = work / "data";
    std::mt19937 random(seed);
    Figures figures;
    fs::remove_all(work);
    for (int round = 0; round < kills; ++round) {
        if (round % 8 == 0) {
            fs::remove_all(data);
            writeSingleStore(data);
        }
        const unsigned workerSeed = static_cast<unsigned>(random());
        const pid_t pid = fork();
        if (pid == 0) {
            changeChildren(data, workerSeed);
        }
        // Mostly within the first operations (a move, the first adds), also later.
        const int micros = static_cast<int>(random() % (round % 2 == 0 ? 30000 : 600000));
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ++figures.kills;
        if (!check(data, figures)) {
            ++figures.failed;
        }
    }
    fs::remove_all(work);
    std::printf(
        "children kill test: %d kills, %d failed; the next start found the single store %d "
        "times and the children layout %d times, %.1f children on average\n",
        figures.kills, figures.failed, figures.single, figures.moved,
        figures.moved > 0 ? static_cast<double>(figures.children) / figures.moved : 0.0);
    return figures.failed == 0 ? 0 : 1;
}
