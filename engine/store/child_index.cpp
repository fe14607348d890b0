// The children's index and the move of a single store into the children
// layout; see child_index.h for the layouts and why each step is safe.
#include "engine/store/child_index.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/store/settings_store.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreName = "settings.db";
constexpr const char* kIndexName = "index.db";
// A child's own files beside their store that the move takes along.
constexpr std::array<const char*, 2> kChildFiles = {"pictures", "history.db"};
// The index's keys; none of them is ever a key of a child's store.
constexpr const char* kNextIdKey = "Children.NextId";
constexpr const char* kCurrentKey = "Children.Current";

std::string childKey(int id, std::string_view what) {
    return "Child." + std::to_string(id) + "." + std::string(what);
}

// "Child.<id>.Picture" gives <id>; any other key nothing.
std::optional<int> listedId(std::string_view key) {
    constexpr std::string_view head = "Child.";
    constexpr std::string_view tail = ".Picture";
    if (!key.starts_with(head) || !key.ends_with(tail) || key.size() <= head.size() + tail.size()) {
        return std::nullopt;
    }
    const std::string_view digits = key.substr(head.size(), key.size() - head.size() - tail.size());
    int id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (ec != std::errc() || end != digits.data() + digits.size() || id < 1) {
        return std::nullopt;
    }
    return id;
}

// A folder named by a child's id: digits only, no leading zero.
std::optional<int> folderId(const fs::path& folder) {
    const std::string name = folder.filename().string();
    if (name.empty() || name.size() > 9 || name[0] == '0' ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(name);
}

// Makes a folder's entries (a rename into it, a file made in it) survive a
// power cut, as SQLite does for its own files.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void copyValues(const SettingsStore& from, SettingsStore& to) {
    for (const auto& [key, value] : from.values()) {
        if (const int* i = std::get_if<int>(&value)) {
            to.setInt(key, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            to.setFloat(key, *f);
        } else {
            to.setString(key, std::get<std::string>(value));
        }
    }
}

// Commits and waits; true when everything reached the file.
bool saved(SettingsStore& store) {
    store.commit();
    store.flush();
    return !store.file().empty() && !store.hasPendingChanges();
}

void removeStoreFiles(const fs::path& store) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", ".lock"}) {
        fs::path file = store;
        file += suffix;
        fs::remove(file, ec);
    }
}

// The first child's own files, from the single layout into their folder;
// each is one rename, and one already there is never replaced.
void takeChildFiles(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    for (const char* name : kChildFiles) {
        if (fs::exists(from / name, ec) && !fs::exists(to / name, ec)) {
            fs::rename(from / name, to / name, ec);
        }
    }
}

}  // namespace

ChildIndex::ChildIndex(fs::path dataDir) : dataDir_(std::move(dataDir)) {
    std::error_code ec;
    const fs::path staging = dataDir_ / "children.new";
    if (fs::is_directory(childrenDir(), ec)) {
        // The move's last steps, when a kill came between them and the rename.
        removeStoreFiles(dataDir_ / kStoreName);
        if (fs::is_directory(childrenDir() / "1", ec)) {
            takeChildFiles(dataDir_, childrenDir() / "1");
        }
        fs::remove_all(staging, ec);
        openIndex();
        return;
    }
    // A move that never reached its rename: the single layout is still whole.
    fs::remove_all(staging, ec);
    children_ = {ChildEntry{}};
}

ChildIndex::~ChildIndex() = default;

fs::path ChildIndex::childrenDir() const {
    return dataDir_ / "children";
}

fs::path ChildIndex::folder(int id) const {
    return split() || id != 1 ? childrenDir() / std::to_string(id) : dataDir_;
}

fs::path ChildIndex::storeFile(int id) const {
    return folder(id) / kStoreName;
}

const ChildEntry* ChildIndex::find(int id) const {
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [id](const ChildEntry& c) { return c.id == id; });
    return it != children_.end() ? &*it : nullptr;
}

const ChildEntry* ChildIndex::findByName(std::string_view name) const {
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [name](const ChildEntry& c) { return c.name == name; });
    return it != children_.end() ? &*it : nullptr;
}

void ChildIndex::openIndex() {
    std::error_code ec;
    const fs::path file = childrenDir() / kIndexName;
    const bool hadFile = fs::exists(file, ec) && fs::file_size(file, ec) > 0;
    index_ = std::make_unique<SettingsStore>(file);
    if (index_->has(kNextIdKey)) {
        readIndex();
        if (!children_.empty()) {
            // Only an index read whole may judge a folder it does not list.
            if (!index_->file().empty()) {
                dropLeftovers();
            }
            return;
        }
    }
    // A damaged index was set aside with the store's warning; a missing or
    // empty one gets this one.
    if (!hadFile) {
        log::warning("children: " + file.string() +
                     " is missing; listing the children whose stores are in " +
                     childrenDir().string());
    }
    findStoresAgain();
    save();
}

void ChildIndex::readIndex() {
    children_.clear();
    for (const auto& [key, value] : index_->values()) {
        if (const std::optional<int> id = listedId(key)) {
            ChildEntry child;
            child.id = *id;
            child.picture = index_->getInt(key, 0);
            child.name = index_->getString(childKey(*id, "Name"), "");
            children_.push_back(std::move(child));
        }
    }
    std::sort(children_.begin(), children_.end(),
              [](const ChildEntry& a, const ChildEntry& b) { return a.id < b.id; });
    nextId_ = index_->getInt(kNextIdKey, 2);
    for (const ChildEntry& c : children_) {
        nextId_ = std::max(nextId_, c.id + 1);
    }
    const int current = index_->getInt(kCurrentKey, 0);
    current_ = find(current) != nullptr ? current : (children_.empty() ? 1 : children_[0].id);
}

void ChildIndex::findStoresAgain() {
    children_.clear();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(childrenDir(), ec)) {
        const std::optional<int> id = folderId(entry.path());
        if (id && fs::is_regular_file(entry.path() / kStoreName, ec)) {
            children_.push_back(ChildEntry{*id, "", *id - 1});
        }
    }
    std::sort(children_.begin(), children_.end(),
              [](const ChildEntry& a, const ChildEntry& b) { return a.id < b.id; });
    if (children_.empty()) {
        children_.push_back(ChildEntry{});
    }
    nextId_ = children_.back().id + 1;
    current_ = children_.front().id;
    log::info("children: found " + std::to_string(children_.size()) + " child store(s) again");
}

void ChildIndex::dropLeftovers() {
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (const auto& entry : fs::directory_iterator(childrenDir(), ec)) {
        const std::optional<int> id = folderId(entry.path());
        if (id && entry.is_directory(ec) && find(*id) == nullptr) {
            leftovers.push_back(entry.path());
        }
    }
    for (const fs::path& folder : leftovers) {
        fs::remove_all(folder, ec);
    }
}

// The whole index in one commit, so it never holds half a change.
bool ChildIndex::save() {
    index_->clear();
    for (const ChildEntry& c : children_) {
        index_->setInt(childKey(c.id, "Picture"), c.picture);
        index_->setString(childKey(c.id, "Name"), c.name);
    }
    index_->setInt(kNextIdKey, nextId_);
    index_->setInt(kCurrentKey, current_);
    if (!saved(*index_)) {
        log::error("children: cannot save the index " + (childrenDir() / kIndexName).string());
        return false;
    }
    return true;
}

bool ChildIndex::moveToChildren() {
    std::error_code ec;
    const fs::path staging = dataDir_ / "children.new";
    fs::remove_all(staging, ec);
    fs::create_directories(staging / "1", ec);
    bool ok = !ec;
    if (ok) {
        SettingsStore single(dataDir_ / kStoreName);
        SettingsStore first(staging / "1" / kStoreName);
        copyValues(single, first);
        ok = saved(first);
    }
    if (ok) {
        SettingsStore index(staging / kIndexName);
        index.setInt(childKey(1, "Picture"), 0);
        index.setString(childKey(1, "Name"), "");
        index.setInt(kNextIdKey, 2);
        index.setInt(kCurrentKey, 1);
        ok = saved(index);
    }
    if (ok) {
        syncFolder(staging / "1");
        syncFolder(staging);
        fs::rename(staging, childrenDir(), ec);
        ok = !ec;
    }
    if (!ok) {
        log::error("children: cannot make " + childrenDir().string() +
                   (ec ? " (" + ec.message() + ")" : std::string()) + "; the game keeps one store");
        fs::remove_all(staging, ec);
        return false;
    }
    syncFolder(dataDir_);
    removeStoreFiles(dataDir_ / kStoreName);
    takeChildFiles(dataDir_, childrenDir() / "1");
    index_ = std::make_unique<SettingsStore>(childrenDir() / kIndexName);
    readIndex();
    return true;
}

void ChildIndex::setCurrent(int id) {
    if (find(id) == nullptr || id == current_) {
        return;
    }
    current_ = id;
    if (split()) {
        index_->setInt(kCurrentKey, id);
        index_->commit();  // which child went last is no reason to wait
    }
}

std::optional<int> ChildIndex::add(std::string_view name, int picture) {
    if (children_.size() >= static_cast<std::size_t>(kMaxChildren) || name.size() > kMaxNameBytes ||
        (!split() && !moveToChildren())) {
        return std::nullopt;
    }
    const int id = nextId_;
    std::error_code ec;
    fs::remove_all(folder(id), ec);
    {
        SettingsStore store(storeFile(id));
        if (store.file().empty()) {
            fs::remove_all(folder(id), ec);
            return std::nullopt;  // the store has said why
        }
    }
    syncFolder(childrenDir());
    const std::vector<ChildEntry> before = children_;
    children_.push_back(ChildEntry{id, std::string(name), picture});
    nextId_ = id + 1;
    if (!save()) {
        children_ = before;
        nextId_ = id;
        return std::nullopt;
    }
    return id;
}

bool ChildIndex::rename(int id, std::string_view name) {
    if (find(id) == nullptr || name.size() > kMaxNameBytes || (!split() && !moveToChildren())) {
        return false;
    }
    const std::vector<ChildEntry> before = children_;
    std::find_if(children_.begin(), children_.end(), [id](const ChildEntry& c) {
        return c.id == id;
    })->name = std::string(name);
    if (!save()) {
        children_ = before;
        return false;
    }
    return true;
}

bool ChildIndex::setPicture(int id, int picture) {
    if (find(id) == nullptr || picture < 0 || (!split() && !moveToChildren())) {
        return false;
    }
    const std::vector<ChildEntry> before = children_;
    std::find_if(children_.begin(), children_.end(), [id](const ChildEntry& c) {
        return c.id == id;
    })->picture = picture;
    if (!save()) {
        children_ = before;
        return false;
    }
    return true;
}

bool ChildIndex::remove(int id) {
    if (find(id) == nullptr || children_.size() < 2) {
        return false;
    }
    const std::vector<ChildEntry> before = children_;
    const int current = current_;
    std::erase_if(children_, [id](const ChildEntry& c) { return c.id == id; });
    if (current_ == id) {
        current_ = children_.front().id;
    }
    if (!save()) {
        children_ = before;
        current_ = current;
        return false;
    }
    std::error_code ec;
    fs::remove_all(folder(id), ec);
    return true;
}

}  // namespace ft::engine
