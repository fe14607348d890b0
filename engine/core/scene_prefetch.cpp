// Building the scenes a scene names, on a thread of their own.
#include "engine/core/scene_prefetch.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "engine/core/file_io.h"
#include "engine/core/names.h"
#include "engine/core/scene_file.h"
#include "engine/core/thread_end.h"

namespace ft::engine {
namespace {

namespace fs = std::filesystem;

// Scene names are short words of these characters (see names.h).
bool couldBeSceneName(std::string_view s) {
    if (s.empty() || s.size() > 128) {
        return false;
    }
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

}  // namespace

ScenePrefetch::ScenePrefetch(fs::path contentDir, AssetCache& assets)
    : contentDir_(std::move(contentDir)), assets_(assets), thread_([this] { run(); }) {}

ScenePrefetch::~ScenePrefetch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::vector<std::string> ScenePrefetch::namedScenes(std::string_view text,
                                                    const fs::path& contentDir) {
    std::vector<std::string> names;
    // Every string literal of the file; a name has no escapes, so a string
    // with one is skipped whole.
    for (std::size_t at = text.find('"'); at != std::string_view::npos;) {
        std::size_t end = at + 1;
        bool escaped = false;
        while (end < text.size() && text[end] != '"') {
            if (text[end] == '\\') {
                escaped = true;
                ++end;
            }
            ++end;
        }
        if (end >= text.size()) {
            break;
        }
        const std::string_view word = text.substr(at + 1, end - at - 1);
        if (!escaped && couldBeSceneName(word) &&
            std::find(names.begin(), names.end(), word) == names.end()) {
            std::error_code ec;
            const auto file = sceneFile(contentDir, word);
            if (file && fs::is_regular_file(*file, ec)) {
                names.emplace_back(word);
            }
        }
        at = text.find('"', end + 1);
    }
    return names;
}

std::optional<ScenePrefetch::Stamp> ScenePrefetch::stampOf(const fs::path& file) {
    std::error_code ec;
    Stamp stamp;
    stamp.size = fs::file_size(file, ec);
    if (ec) {
        return std::nullopt;
    }
    stamp.time = fs::last_write_time(file, ec);
    if (ec) {
        return std::nullopt;
    }
    return stamp;
}

void ScenePrefetch::follow(const fs::path& sceneFile, bool replacing) {
    std::vector<std::unique_ptr<Scene>> unused;
    {
        std::lock_guard lock(mutex_);
        if (replacing) {
            following_.clear();
            unasked_ = prepared_;
        }
        following_.push_back({sceneFile, replacing});
        unused.swap(unused_);
    }
    changed_.notify_all();
}

bool ScenePrefetch::isPrepared(std::string_view name) const {
    return std::find(prepared_.begin(), prepared_.end(), name) != prepared_.end();
}

void ScenePrefetch::prepare(std::string_view name, bool takenNext) {
    if (!couldBeSceneName(name)) {
        return;
    }
    std::vector<std::unique_ptr<Scene>> unused;
    {
        std::lock_guard lock(mutex_);
        if (takenNext && std::find(whole_.begin(), whole_.end(), name) == whole_.end()) {
            whole_.emplace_back(name);
        }
        std::erase(unasked_, name);
        if (isPrepared(name)) {
            return;
        }
        prepared_.emplace_back(name);
        if (prepared_.size() > kMaxPrepared) {
            const std::string oldest = std::move(prepared_.front());
            prepared_.erase(prepared_.begin());
            std::erase(queue_, oldest);
            if (const auto it = built_.find(oldest); it != built_.end()) {
                unused_.push_back(std::move(it->second.scene));
                built_.erase(it);
            }
        }
        if (!built_.contains(name) && building_ != name &&
            std::find(queue_.begin(), queue_.end(), name) == queue_.end()) {
            queue_.emplace_back(name);
        }
        unused.swap(unused_);  // destroyed here, on the caller's (main) thread
    }
    changed_.notify_all();
}

void ScenePrefetch::letGoUnasked() {
    std::vector<std::unique_ptr<Scene>> unused;
    {
        std::lock_guard lock(mutex_);
        // Until the joined scene's file is read, what it names is not known:
        // its scan lets go of what is neither named nor prepared any more.
        const bool scanned = following_.empty() && !scanning_;
        for (const std::string& name : unasked_) {
            if (!isPrepared(name)) {
                continue;  // taken, or pushed out
            }
            std::erase(prepared_, name);
            if (!scanned || std::find(named_.begin(), named_.end(), name) != named_.end()) {
                continue;
            }
            std::erase(queue_, name);
            if (const auto it = built_.find(name); it != built_.end()) {
                unused_.push_back(std::move(it->second.scene));
                built_.erase(it);
            }
        }
        unasked_.clear();
        unused.swap(unused_);  // destroyed here, on the caller's (main) thread
    }
    changed_.notify_all();
}

std::unique_ptr<Scene> ScenePrefetch::take(std::string_view name, const fs::path& file,
                                           bool waitForTurn, bool* stillBuilding,
                                           bool onMainThread) {
    std::unique_lock lock(mutex_);
    if (waitForTurn) {
        // Every joined scene's names on the queue first, then this one to
        // its front: the thread builds it as soon as it has finished the
        // scene in hand.
        changed_.wait(lock, [&] { return following_.empty() && !scanning_; });
        const auto queued = std::find(queue_.begin(), queue_.end(), name);
        if (queued != queue_.end() && !building_.empty() && building_ != name) {
            // The thread is busy with another scene, which may take long (a
            // menu's big pictures): this one is built beside it, on a thread
            // of its own, and waited for. Only the main thread takes,
            // prepares and follows, so nothing else asks for it meanwhile.
            queue_.erase(queued);
            lock.unlock();
            const std::string wanted(name);
            std::thread([&] {
                const ThreadEnd threadEnd;
                build(wanted);
            }).join();
            lock.lock();
        } else if (queued != queue_.end()) {
            std::rotate(queue_.begin(), queued, queued + 1);
            changed_.notify_all();
            changed_.wait(lock, [&] {
                return std::find(queue_.begin(), queue_.end(), name) == queue_.end() &&
                       building_ != name;
            });
        }
    }
    const auto busy = [&] {
        return building_ == name ||
               std::find(finishing_.begin(), finishing_.end(), name) != finishing_.end();
    };
    if (stillBuilding != nullptr) {
        *stillBuilding = busy();
        if (*stillBuilding) {
            return nullptr;
        }
    }
    changed_.wait(lock, [&] { return !busy(); });
    std::erase(queue_, name);  // built here now; the thread need not do it too
    std::erase(prepared_, name);
    std::erase(whole_, name);
    auto it = built_.find(name);
    if (it == built_.end()) {
        return nullptr;
    }
    if (onMainThread && it->second.scene && !it->second.unfinished.empty()) {
        // Its pictures are decoded on this thread, not in the main thread's frame.
        finishing_.emplace_back(name);
        changed_.notify_all();
        if (stillBuilding != nullptr) {
            *stillBuilding = true;
            return nullptr;
        }
        changed_.wait(lock, [&] { return !busy(); });
        it = built_.find(name);
        if (it == built_.end()) {
            return nullptr;  // let go meanwhile: the load builds it
        }
    }
    Built built = std::move(it->second);
    built_.erase(it);
    lock.unlock();
    if (built.file != file || stampOf(file) != built.stamp) {
        return nullptr;  // built from another file, or the file changed since
    }
    finish(built.unfinished);
    return std::move(built.scene);
}

// A failure (memory) is met again where the asset is used, which reports it.
void ScenePrefetch::finish(std::vector<Ref<Asset>>& unfinished) {
    for (const Ref<Asset>& asset : unfinished) {
        if (Asset* a = asset.get()) {
            try {
                a->finish();
            } catch (const std::exception&) {
            }
        }
    }
    unfinished.clear();
}

void ScenePrefetch::settle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return following_.empty() && !scanning_ && queue_.empty() && building_.empty() &&
               finishing_.empty();
    });
}

void ScenePrefetch::run() {
    const ThreadEnd threadEnd;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] {
            return stopping_ || !finishing_.empty() || !following_.empty() || !queue_.empty();
        });
        if (stopping_) {
            return;
        }
        if (!finishing_.empty()) {
            // A load on the main thread waits for it: first.
            building_ = std::move(finishing_.front());
            finishing_.erase(finishing_.begin());
            std::vector<Ref<Asset>> unfinished;
            if (const auto it = built_.find(building_); it != built_.end()) {
                unfinished.swap(it->second.unfinished);
            }
            lock.unlock();
            finish(unfinished);
            lock.lock();
            building_.clear();
            changed_.notify_all();
            continue;
        }
        if (!following_.empty()) {
            const Follow next = std::move(following_.front());
            following_.erase(following_.begin());
            const fs::path& file = next.file;
            scanning_ = true;
            lock.unlock();
            std::vector<std::string> names;
            try {
                names = namedScenes(readBoundedFile(file, kMaxJsonFileBytes), contentDir_);
            } catch (const std::exception&) {
                // The scene's own load has met the same file; nothing to follow.
            }
            lock.lock();
            scanning_ = false;
            // What a replacing scene does not name is let go, unless game
            // code prepared it; what it names and is built already is kept.
            if (next.replacing) {
                named_ = names;
            } else {
                named_.insert(named_.end(), names.begin(), names.end());
            }
            if (next.replacing) {
                for (auto it = built_.begin(); it != built_.end();) {
                    if (std::find(names.begin(), names.end(), it->first) == names.end() &&
                        !isPrepared(it->first)) {
                        unused_.push_back(std::move(it->second.scene));
                        it = built_.erase(it);
                    } else {
                        ++it;
                    }
                }
                std::erase_if(queue_, [&](const std::string& n) { return !isPrepared(n); });
            }
            for (std::string& n : names) {
                if (!built_.contains(n) &&
                    std::find(queue_.begin(), queue_.end(), n) == queue_.end()) {
                    queue_.push_back(std::move(n));
                }
            }
            changed_.notify_all();
            continue;
        }
        building_ = queue_.front();
        queue_.erase(queue_.begin());
        lock.unlock();
        build(building_);
        lock.lock();
        building_.clear();
        changed_.notify_all();
    }
}

// On the thread, or on one of take()'s own.
void ScenePrefetch::build(const std::string& name) {
    Built built;
    const auto file = sceneFile(contentDir_, name);
    if (!file) {
        return;
    }
    built.file = *file;
    const auto stamp = stampOf(*file);
    if (!stamp) {
        return;
    }
    built.stamp = *stamp;
    bool whole = false;
    {
        std::lock_guard lock(mutex_);
        whole = std::find(whole_.begin(), whole_.end(), name) != whole_.end();
    }
    std::optional<BuildingAhead> ahead;
    if (!whole) {
        ahead.emplace();
    }
    try {
        built.scene = readSceneFile(*file, name, assets_);
    } catch (const std::exception&) {
        // The load on the main thread builds it again and reports what is wrong.
    }
    if (ahead) {
        built.unfinished = ahead->take();
    }
    std::lock_guard lock(mutex_);
    built_[name] = std::move(built);
}

}  // namespace ft::engine
