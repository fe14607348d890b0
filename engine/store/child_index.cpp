// The children's index and the move of a single store into the children
// layout; see child_index.h for the layouts and why each step is safe.
#include "engine/store/child_index.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include "engine/store/settings_store.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreName = "settings.db";
constexpr const char* kIndexName = "index.db";
constexpr const char* kLockName = "children.lock";
// How long a change waits for another copy of the game's change: each takes
// milliseconds, so only a copy that hangs holding the lock is waited out.
constexpr auto kLockWait = std::chrono::seconds(10);
// A child's own files beside their store that the move takes along.
constexpr std::array<const char*, 2> kChildFiles = {"pictures", "history.db"};
// The index's keys; none of them is ever a key of a child's store.
constexpr const char* kNextIdKey = "Children.NextId";
constexpr const char* kCurrentKey = "Children.Current";
// Beside each child's store, a copy of their name and picture, which a
// rebuilt index takes back; the index alone says who exists.
constexpr const char* kProfileName = "child.txt";

// Ids are names of folders of at most nine digits.
constexpr int kLargestId = 999'999'999;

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
    // One way of writing each id, as its folder is named ("Child.05" is not 5).
    if (digits.size() > 9 || digits[0] == '0') {
        return std::nullopt;
    }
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

// Whether another process holds the lock a settings store keeps beside
// its file while it is open (engine/store/settings_store.cpp).
bool openElsewhere(const fs::path& store) {
    fs::path lock = store;
    lock += ".lock";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

// The copy of a child's name and picture: the picture's number on the
// first line, the name as the rest of the file. Written beside the file and
// renamed over it, so it is whole or as it was; it is only a copy, so it
// waits for no sync.
bool writeProfile(const fs::path& folder, const ChildEntry& child) {
    const fs::path file = folder / kProfileName;
    fs::path part = file;
    part += ".new";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << child.picture << '\n' << child.name;
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    return !ec;
}

// The name and picture kept beside a found store, if any.
void readProfile(const fs::path& folder, ChildEntry& child) {
    std::ifstream in(folder / kProfileName, std::ios::binary);
    std::string picture;
    if (!in || !std::getline(in, picture)) {
        return;
    }
    int number = 0;
    const auto [end, ec] = std::from_chars(picture.data(), picture.data() + picture.size(), number);
    if (ec != std::errc() || end != picture.data() + picture.size() || number < 0) {
        return;
    }
    std::string name(std::istreambuf_iterator<char>(in), {});
    if (name.size() <= ChildIndex::kMaxNameBytes) {
        child.picture = number;
        child.name = std::move(name);
    }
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

// DATA/children.lock, held while the children are changed or tidied. A
// lock file that cannot be made (a read-only folder, where nothing can be
// changed anyway) or locked (a file system without locks) counts as held.
class ChildIndex::ChangeLock {
public:
    explicit ChangeLock(const fs::path& dataDir) {
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        fd_ = ::open((dataDir / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            held_ = true;
            return;
        }
        const auto until = std::chrono::steady_clock::now() + kLockWait;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                break;  // a file system without locks: one copy at a time, as before
            }
            if (std::chrono::steady_clock::now() >= until) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        held_ = true;
    }
    ~ChangeLock() {
        if (fd_ >= 0) {
            ::close(fd_);  // lets the lock go
        }
    }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

ChildIndex::ChildIndex(fs::path dataDir) : dataDir_(std::move(dataDir)) {
    std::error_code ec;
    children_ = {ChildEntry{}};
    if (!fs::exists(childrenDir(), ec) && !fs::exists(dataDir_ / "children.new", ec)) {
        return;  // the single layout, with nothing to tidy
    }
    const ChangeLock lock(dataDir_);
    reread(lock.held(), false);
    // A listed child whose store was taken away (by hand: the game never
    // lists a child without one) starts again empty; say so once.
    for (const ChildEntry& c : children_) {
        if (split_ && !fs::is_regular_file(storeFile(c.id), ec)) {
            log::warning("children: " + storeFile(c.id).string() + " of child " +
                         std::to_string(c.id) + " is missing; they start again with no records");
        }
    }
}

// The layout and the index as they are on disk now, finishing or undoing a
// move a kill interrupted; only under the lock (`mayTidy`) is anything that
// another copy may be in the middle of removed. With `keepCurrent` this
// copy plays on as the child it plays as, while they exist.
void ChildIndex::reread(bool mayTidy, bool keepCurrent) {
    std::error_code ec;
    const fs::path staging = dataDir_ / "children.new";
    if (fs::is_directory(childrenDir(), ec)) {
        // The move's last steps, when a kill came between them and the rename.
        removeStoreFiles(dataDir_ / kStoreName);
        if (fs::is_directory(childrenDir() / "1", ec)) {
            takeChildFiles(dataDir_, childrenDir() / "1");
        }
        if (mayTidy) {
            fs::remove_all(staging, ec);
        }
        split_ = true;
        const int playing = current_;
        openIndex(mayTidy);
        if (keepCurrent && find(playing) != nullptr) {
            current_ = playing;
        }
        return;
    }
    // A move that never reached its rename: the single layout is still whole.
    if (mayTidy) {
        fs::remove_all(staging, ec);
    }
    split_ = false;
    children_ = {ChildEntry{}};
    current_ = 1;
    nextId_ = 2;
}

bool ChildIndex::changeUnderLock(const std::function<bool()>& change) {
    const ChangeLock lock(dataDir_);
    if (!lock.held()) {
        log::error("children: another copy of the game has held " +
                   (dataDir_ / kLockName).string() + " for " + std::to_string(kLockWait.count()) +
                   " s; the children were not changed");
        return false;
    }
    reread(true, true);
    return change();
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

fs::path ChildIndex::indexFile() const {
    return childrenDir() / kIndexName;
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

// Reads the index, or rebuilds it from the stores found when it is damaged
// or missing.
void ChildIndex::openIndex(bool mayTidy) {
    std::error_code ec;
    const fs::path file = indexFile();
    const bool hadFile = fs::exists(file, ec) && fs::file_size(file, ec) > 0;
    {
        SettingsStore index(file);
        if (index.has(kNextIdKey)) {
            readIndex(index);
            if (!children_.empty()) {
                // Only an index read whole may judge a folder it does not list.
                if (mayTidy && !index.file().empty()) {
                    dropLeftovers();
                    keepProfiles();
                }
                return;
            }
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

void ChildIndex::readIndex(const SettingsStore& index) {
    children_.clear();
    for (const auto& [key, value] : index.values()) {
        if (const std::optional<int> id = listedId(key)) {
            ChildEntry child;
            child.id = *id;
            child.picture = index.getInt(key, 0);
            child.name = index.getString(childKey(*id, "Name"), "");
            children_.push_back(std::move(child));
        }
    }
    std::sort(children_.begin(), children_.end(),
              [](const ChildEntry& a, const ChildEntry& b) { return a.id < b.id; });
    nextId_ = std::clamp(index.getInt(kNextIdKey, 2), 2, kLargestId + 1);
    for (const ChildEntry& c : children_) {
        nextId_ = std::max(nextId_, c.id + 1);
    }
    const int current = index.getInt(kCurrentKey, 0);
    current_ = find(current) != nullptr ? current : (children_.empty() ? 1 : children_[0].id);
}

void ChildIndex::findStoresAgain() {
    children_.clear();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(childrenDir(), ec)) {
        const std::optional<int> id = folderId(entry.path());
        if (id && fs::is_regular_file(entry.path() / kStoreName, ec)) {
            ChildEntry child{*id, "", *id - 1};
            readProfile(entry.path(), child);
            children_.push_back(std::move(child));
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

// Children listed before their names were kept beside their stores get
// theirs now, so a rebuilt index finds them too.
void ChildIndex::keepProfiles() {
    std::error_code ec;
    for (const ChildEntry& c : children_) {
        if (fs::is_regular_file(storeFile(c.id), ec) &&
            !fs::exists(folder(c.id) / kProfileName, ec)) {
            writeProfile(folder(c.id), c);
        }
    }
}

// The whole index in one commit, so it never holds half a change.
bool ChildIndex::save() {
    SettingsStore index(indexFile());
    index.clear();
    for (const ChildEntry& c : children_) {
        index.setInt(childKey(c.id, "Picture"), c.picture);
        index.setString(childKey(c.id, "Name"), c.name);
    }
    index.setInt(kNextIdKey, nextId_);
    index.setInt(kCurrentKey, current_);
    if (!saved(index)) {
        log::error("children: cannot save the index " + indexFile().string());
        return false;
    }
    return true;
}

bool ChildIndex::moveToChildren() {
    // Another copy playing on the single store would go on saving into a
    // file the move deletes.
    if (openElsewhere(dataDir_ / kStoreName)) {
        log::error("children: another copy of the game is playing on " +
                   (dataDir_ / kStoreName).string() +
                   "; children can be added or named once it has closed");
        return false;
    }
    std::error_code ec;
    const fs::path staging = dataDir_ / "children.new";
    fs::remove_all(staging, ec);
    fs::create_directories(staging / "1", ec);
    bool ok = !ec;
    if (ok) {
        SettingsStore single(dataDir_ / kStoreName);
        SettingsStore first(staging / "1" / kStoreName);
        copyValues(single, first);
        ok = saved(first) && writeProfile(staging / "1", ChildEntry{});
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
    split_ = true;
    readIndex(SettingsStore(indexFile()));
    return true;
}

void ChildIndex::setCurrent(int id) {
    if (find(id) == nullptr || id == current_) {
        return;
    }
    if (!split_) {
        current_ = id;
        return;
    }
    const ChangeLock lock(dataDir_);
    // Another copy may have removed them since this one last looked.
    reread(lock.held(), true);
    if (find(id) == nullptr) {
        return;
    }
    current_ = id;
    // Only the one key: the rest of the index may be another copy's news.
    SettingsStore index(indexFile());
    if (index.has(kNextIdKey)) {
        index.setInt(kCurrentKey, id);
    }
}

std::optional<int> ChildIndex::addNow(std::string_view name, int picture) {
    if (children_.size() >= static_cast<std::size_t>(kMaxChildren) || name.size() > kMaxNameBytes ||
        (!split_ && !moveToChildren())) {
        return std::nullopt;
    }
    // Past the largest id (only an index made by hand gets there), the
    // first id no child has and no folder holds.
    int id = nextId_;
    std::error_code ec;
    for (int free = 1; id > kLargestId; ++free) {
        if (find(free) == nullptr && !fs::exists(folder(free), ec)) {
            id = free;
        }
    }
    fs::remove_all(folder(id), ec);
    const ChildEntry child{id, std::string(name), picture};
    {
        SettingsStore store(storeFile(id));
        if (store.file().empty() || !writeProfile(folder(id), child)) {
            fs::remove_all(folder(id), ec);
            return std::nullopt;  // the store has said why
        }
    }
    syncFolder(childrenDir());
    const std::vector<ChildEntry> before = children_;
    children_.push_back(child);
    const int next = nextId_;
    nextId_ = std::max(nextId_, id + 1);
    if (!save()) {
        children_ = before;
        nextId_ = next;
        return std::nullopt;
    }
    return id;
}

std::optional<int> ChildIndex::add(std::string_view name, int picture) {
    std::optional<int> id;
    changeUnderLock([&] {
        id = addNow(name, picture);
        return id.has_value();
    });
    return id;
}

std::optional<int> ChildIndex::findOrAdd(std::string_view name, const SameName& same,
                                         bool firstUnused, bool& full) {
    full = false;
    std::optional<int> id;
    changeUnderLock([&] {
        const auto found = std::find_if(children_.begin(), children_.end(),
                                        [&](const ChildEntry& c) { return same(c.name, name); });
        if (found != children_.end()) {
            id = found->id;
        } else if (children_.size() == 1 && children_[0].name.empty() && firstUnused) {
            if (renameNow(children_[0].id, name)) {
                id = children_[0].id;
            }
        } else if (children_.size() >= static_cast<std::size_t>(kMaxChildren)) {
            full = true;
        } else {
            id = addNow(name, static_cast<int>(children_.size()));
        }
        return id.has_value();
    });
    return id;
}

bool ChildIndex::renameNow(int id, std::string_view name) {
    if (find(id) == nullptr || name.size() > kMaxNameBytes || (!split_ && !moveToChildren())) {
        return false;
    }
    const std::vector<ChildEntry> before = children_;
    ChildEntry& child = *std::find_if(children_.begin(), children_.end(),
                                      [id](const ChildEntry& c) { return c.id == id; });
    child.name = std::string(name);
    writeProfile(folder(id), child);
    if (!save()) {
        children_ = before;
        return false;
    }
    return true;
}

bool ChildIndex::rename(int id, std::string_view name) {
    return changeUnderLock([&] { return renameNow(id, name); });
}

bool ChildIndex::setPicture(int id, int picture) {
    return changeUnderLock([&] {
        if (find(id) == nullptr || picture < 0 || (!split_ && !moveToChildren())) {
            return false;
        }
        const std::vector<ChildEntry> before = children_;
        ChildEntry& child = *std::find_if(children_.begin(), children_.end(),
                                          [id](const ChildEntry& c) { return c.id == id; });
        child.picture = picture;
        writeProfile(folder(id), child);
        if (!save()) {
            children_ = before;
            return false;
        }
        return true;
    });
}

bool ChildIndex::remove(int id) {
    return changeUnderLock([&] {
        if (find(id) == nullptr || children_.size() < 2) {
            return false;
        }
        if (openElsewhere(storeFile(id))) {
            log::error("children: child " + std::to_string(id) +
                       " is playing in another copy of the game; they were not removed");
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
    });
}

}  // namespace ft::engine
