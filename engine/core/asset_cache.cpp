// Asset loading through the kinds' own readers, cached by kind and path.
#include "engine/core/asset_cache.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/access.h"
#include "engine/core/engine.h"
#include "engine/core/excerpt.h"
#include "engine/core/names.h"
#include "engine/core/scene_file.h"

namespace ft {

std::unique_ptr<TextAsset> TextAsset::loadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw AssetError("cannot read " + engine::excerptPath(file.string()));
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto asset = std::make_unique<TextAsset>();
    asset->text_ = text.str();
    return asset;
}

Asset& assets::loadAny(const AssetKind& kind, std::string_view path) {
    return engine::Engine::current().assets().load(kind, path);
}

}  // namespace ft

namespace ft::engine {

AssetCache::Hold::Hold(AssetCache& cache) : cache_(cache) {
    std::lock_guard lock(cache_.mutex_);
    ++cache_.holds_;
}

AssetCache::Hold::~Hold() {
    std::lock_guard lock(cache_.mutex_);
    --cache_.holds_;
}

namespace {

// What a scene built ahead is handed, noted when it left part of its
// reading for later.
Asset& handedOut(Asset& asset) {
    if (buildingAhead() && asset.unfinished()) {
        noteUnfinished(asset);
    }
    return asset;
}

}  // namespace

Asset& AssetCache::load(const AssetKind& kind, std::string_view path) {
    Key key(kind.type, std::string(path));
    std::promise<Asset*> decoded;
    Entry* entry = nullptr;
    {
        std::unique_lock lock(mutex_);
        auto [it, fresh] = assets_.try_emplace(key);
        Entry& e = it->second;
        e.lastUse = ++uses_;
        e.lastRound = round_;
        if (!fresh) {
            if (e.asset) {
                Asset& cached = *e.asset;
                lock.unlock();
                return handedOut(cached);
            }
            if (e.decoder == std::this_thread::get_id()) {
                throw AssetError(kind.name + " asset \"" + excerpt(path) +
                                 "\" needs itself to be read");
            }
            // Another thread is decoding it: wait for that one decode, and
            // share its asset or its error.
            std::shared_future<Asset*> other = e.decoding;
            ++waiting_;
            lock.unlock();
            other.wait();
            lock.lock();
            --waiting_;
            lock.unlock();
            return handedOut(*other.get());
        }
        e.decoding = decoded.get_future().share();
        e.decoder = std::this_thread::get_id();
        entry = &e;
    }
    // Entries are erased only here and by releaseUnused(), which leaves
    // those being decoded alone, so `entry` stays valid while the lock is off.
    std::unique_ptr<Asset> asset;
    try {
        asset = decode(kind, path);
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            assets_.erase(key);
        }
        decoded.set_exception(std::current_exception());
        throw;
    }
    Asset* stored = asset.get();
    {
        std::lock_guard lock(mutex_);
        entry->asset = std::move(asset);
        entry->decoding = {};
        entry->decoder = {};
        entry->lastUse = ++uses_;
        entry->lastRound = round_;
    }
    decoded.set_value(stored);
    return handedOut(*stored);
}

std::unique_ptr<Asset> AssetCache::decode(const AssetKind& kind, std::string_view path) const {
    std::string why;
    auto file = assetFile(contentDir_, path, &why);
    if (!file) {
        throw AssetError("asset path \"" + excerpt(path) + "\" " + why);
    }
    std::error_code ec;
    // With the error_code overload, a file system error counts as "not found" instead of throwing
    // a different exception type.
    if (!std::filesystem::is_regular_file(*file, ec)) {
        throw AssetError("asset \"" + excerpt(path) + "\" not found in the content folder");
    }
    std::unique_ptr<Asset> asset;
    try {
        asset = kind.load(*file);
    } catch (const std::exception& e) {
        throw AssetError(kind.name + " asset \"" + excerpt(path) + "\": " + e.what());
    }
    if (!asset) {
        throw AssetError(kind.name + " asset \"" + excerpt(path) + "\" could not be read");
    }
    AssetAccess::setPath(*asset, std::string(path));
    return asset;
}

std::size_t AssetCache::releaseUnused() {
    std::size_t released = 0;
    std::uint64_t round = 0;
    {
        std::lock_guard lock(mutex_);
        if (holds_ > 0) {
            return 0;
        }
        // An asset handed out in round 1 survives the call that takes round 1 (1 < 1 is false) and
        // can go from the next call on, which takes round 2.
        round = round_++;
    }
    // Letting an asset go can leave the ones it referred to unused (a
    // sprite's texture), so go round until a pass frees nothing.
    for (;;) {
        // Destroyed at the end of each pass, so the next pass sees the reference counts this one
        // lowered.
        std::vector<std::unique_ptr<Asset>> gone;
        {
            std::lock_guard lock(mutex_);
            // Checked again on each pass, as a Hold can begin while the lock is off.
            if (holds_ > 0) {
                break;
            }
            auto unused = [round](const Entry& e) {
                return e.asset && e.lastRound < round && TrackableAccess::refCount(*e.asset) == 0;
            };
            std::size_t count = 0;
            for (const auto& [key, e] : assets_) {
                count += unused(e) ? 1 : 0;
            }
            if (count <= keptUnused_) {
                break;
            }
            // The ones used longest ago go; the `keptUnused_` newest stay.
            std::vector<std::map<Key, Entry>::iterator> candidates;
            candidates.reserve(count);
            for (auto it = assets_.begin(); it != assets_.end(); ++it) {
                if (unused(it->second)) {
                    candidates.push_back(it);
                }
            }
            // With 30 unused and 24 kept, `cut` is 6 in: nth_element puts the six oldest before
            // it, in no particular order.
            const auto cut = candidates.begin() + static_cast<std::ptrdiff_t>(count - keptUnused_);
            std::nth_element(candidates.begin(), cut, candidates.end(),
                             [](auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
            for (auto it = candidates.begin(); it != cut; ++it) {
                gone.push_back(std::move((*it)->second.asset));
                // Erasing from a map leaves iterators to its other entries valid, so the remaining
                // candidates can still be used.
                assets_.erase(*it);
            }
        }
        released += gone.size();
        // Destroyed outside the lock: an asset's destructor may be slow.
    }
    return released;
}

std::size_t AssetCache::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

std::size_t AssetCache::size() const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& [key, e] : assets_) {
        count += e.asset ? 1 : 0;
    }
    return count;
}

}  // namespace ft::engine
