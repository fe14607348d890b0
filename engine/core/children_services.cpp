// The platform functions of platform/children.h, answered by the current
// engine's children index. An engine without a data folder has one child
// whose settings live in memory, and no change to it can be made.
#include "engine/core/children.h"

#include "engine/core/engine.h"
#include "engine/core/excerpt.h"

#include <filesystem>
#include <functional>
#include <map>
#include "engine/store/child_index.h"
#include "engine/store/settings_store.h"
#include "platform/children.h"
#include "platform/history.h"
#include "platform/log.h"

namespace ft {
namespace {

engine::Engine& e() {
    return engine::Engine::current();
}

// Per engine: whether choose() was called in its run.
struct ChosenThisRun {
    bool chosen = false;
};

// The history of an engine without a data folder.
struct HistoryInMemory {
    std::map<std::string, std::string, std::less<>> values;
};

// The current child's history file, opened for each use: it follows the
// current child without being told, and no file stays open while the
// children's folders move.
std::filesystem::path historyFile() {
    const std::string folder = children::folder();
    return folder.empty() ? std::filesystem::path() : std::filesystem::path(folder) / "history.db";
}

children::Child plain(const engine::ChildEntry& entry) {
    return children::Child{entry.id, entry.name, entry.picture};
}

// Makes a change of the children. The engine's settings store is closed
// meanwhile when the change may move or delete its file (the move out of
// the single layout, removing the current child); afterwards it follows the
// current child, who may have changed under another copy of the game's
// change (a move it made, the child it removed).
void change(engine::ChildIndex& index, bool closesStore, const std::function<void()>& what) {
    if (closesStore || !index.split()) {
        e().reopenSettings(what);
        return;
    }
    what();
    if (e().config().settingsFile != index.storeFile(index.current())) {
        e().reopenSettings([] {});
    }
}

}  // namespace

std::vector<children::Child> children::all() {
    engine::ChildIndex* index = e().children();
    if (index == nullptr) {
        return {Child{}};
    }
    std::vector<Child> list;
    for (const engine::ChildEntry& entry : index->children()) {
        list.push_back(plain(entry));
    }
    return list;
}

int children::current() {
    engine::ChildIndex* index = e().children();
    return index != nullptr ? index->current() : 1;
}

bool children::choose(int id) {
    engine::ChildIndex* index = e().children();
    if (index == nullptr || index->find(id) == nullptr) {
        return false;
    }
    e().service<ChosenThisRun>().chosen = true;
    if (id != index->current()) {
        e().reopenSettings([&] { index->setCurrent(id); });
    }
    return index->current() == id;
}

bool children::chosenThisRun() {
    return e().service<ChosenThisRun>().chosen;
}

std::optional<int> children::add(std::string_view name, int picture) {
    engine::ChildIndex* index = e().children();
    if (index == nullptr) {
        return std::nullopt;
    }
    std::optional<int> id;
    change(*index, false, [&] { id = index->add(name, picture); });
    return id;
}

bool children::rename(int id, std::string_view name) {
    engine::ChildIndex* index = e().children();
    if (index == nullptr) {
        return false;
    }
    bool done = false;
    change(*index, false, [&] { done = index->rename(id, name); });
    return done;
}

bool children::setPicture(int id, int picture) {
    engine::ChildIndex* index = e().children();
    if (index == nullptr) {
        return false;
    }
    bool done = false;
    change(*index, false, [&] { done = index->setPicture(id, picture); });
    return done;
}

bool children::remove(int id) {
    engine::ChildIndex* index = e().children();
    if (index == nullptr || index->find(id) == nullptr) {
        return false;
    }
    bool done = false;
    change(*index, id == index->current(), [&] { done = index->remove(id); });
    return done;
}

std::string children::historyOf(int id, std::string_view key) {
    engine::ChildIndex* index = e().children();
    if (index == nullptr || id == index->current()) {
        return id == current() ? history::getString(key) : std::string();
    }
    if (index->find(id) == nullptr) {
        return {};
    }
    const std::filesystem::path file = index->folder(id) / "history.db";
    std::error_code ec;
    // A child who never finished a run has no history file, and gets none.
    return std::filesystem::exists(file, ec) ? engine::SettingsStore(file).getString(key, "")
                                             : std::string();
}

std::string children::folder() {
    engine::ChildIndex* index = e().children();
    if (index != nullptr) {
        return index->folder(index->current()).string();
    }
    return e().settings().file().parent_path().string();
}

std::string children::dataFolder() {
    engine::ChildIndex* index = e().children();
    if (index != nullptr) {
        return index->dataDir().string();
    }
    return e().settings().file().parent_path().string();
}

std::string history::getString(std::string_view key) {
    const std::filesystem::path file = historyFile();
    if (file.empty()) {
        const auto& values = e().service<HistoryInMemory>().values;
        const auto it = values.find(key);
        return it != values.end() ? it->second : std::string();
    }
    return engine::SettingsStore(file).getString(key, "");
}

void history::setString(std::string_view key, std::string_view value) {
    const std::filesystem::path file = historyFile();
    if (file.empty()) {
        e().service<HistoryInMemory>().values[std::string(key)] = std::string(value);
        return;
    }
    engine::SettingsStore store(file);
    store.setString(key, value);
}

namespace engine {

// --child (see children.h).
bool playAsChild(Engine& engine, const std::string& name, const ChildIndex::SameName& same,
                 std::string& why) {
    ChildIndex* index = engine.children();
    std::optional<int> id;
    bool full = false;
    if (index != nullptr) {
        // The only child's store is the engine's own while they are current
        // (none is open yet when the engine knew a child would be added).
        const bool firstUnused =
            engine.config().settingsFile == index->storeFile(index->current()) &&
            engine.settings().values().empty();
        change(*index, false, [&] {
            id = index->findOrAdd(name, same, firstUnused, full);
            if (id) {
                index->setCurrent(*id);  // so the store opened next is theirs
            }
        });
    }
    if (full) {
        why = "cannot add the child \"" + excerpt(name) + "\": there are already " +
              std::to_string(children::kMaxChildren) + " children";
        return false;
    }
    if (!id) {
        why = "cannot add the child \"" + excerpt(name) + "\" (see the log)";
        return false;
    }
    children::choose(*id);
    log::info("children: playing as child " + std::to_string(*id));
    return true;
}

}  // namespace engine
}  // namespace ft
