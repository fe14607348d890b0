// The asset cache: each asset is read once, by the first scene or component
// that asks for it, and kept while anything holds a Ref to it. Background
// scene loads use it from their worker threads: a file is decoded outside
// the cache's lock, so a lookup of an asset already cached never waits for
// another thread's decode, and two threads asking for the same new asset
// share one decode.
//
// Assets nothing refers to any more (the scenes that used them are gone)
// are let go by releaseUnused(), which the engine calls at the end of every
// frame; the most recently used of them are kept, up to a bound, so that
// going back to a scene does not read its files again. A thread that builds
// a scene holds the cache (Hold) until the scene's Refs are in place, and
// nothing is let go meanwhile: an asset it was handed is not yet referred to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <utility>

#include "platform/asset.h"

namespace ft::engine {

class AssetCache {
public:
    // How many assets that nothing refers to are kept for a later use.
    static constexpr std::size_t kKeptUnused = 24;

    explicit AssetCache(std::filesystem::path contentDir, std::size_t keptUnused = kKeptUnused)
        : contentDir_(std::move(contentDir)), keptUnused_(keptUnused) {}

    // While one lives, releaseUnused() lets nothing go.
    class Hold {
    public:
        explicit Hold(AssetCache& cache);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        AssetCache& cache_;
    };

    // Throws AssetError for a path that is unsafe, missing or unreadable.
    Asset& load(const AssetKind& kind, std::string_view path);

    // Lets go of the assets no Ref points to, but the `keptUnused` used
    // last, and an asset handed out since the previous call (its caller may
    // not hold its Ref yet); nothing while a Hold lives. Call it from the
    // thread that draws and plays, between frames. Returns how many went.
    std::size_t releaseUnused();

    // Assets cached (decodes still running not counted).
    std::size_t size() const;

    // Lookups waiting now for the decode another thread is running.
    std::size_t waiting() const;

private:
    struct Entry {
        std::unique_ptr<Asset> asset;
        // Set while the asset is being decoded; others asking for it wait here.
        std::shared_future<Asset*> decoding;
        std::thread::id decoder;
        // When it was last handed out: the count of handouts then, and the
        // releaseUnused() round.
        std::uint64_t lastUse = 0;
        std::uint64_t lastRound = 0;
    };
    using Key = std::pair<std::type_index, std::string>;

    std::unique_ptr<Asset> decode(const AssetKind& kind, std::string_view path) const;

    std::filesystem::path contentDir_;
    std::size_t keptUnused_;
    mutable std::mutex mutex_;
    std::map<Key, Entry> assets_;
    std::uint64_t uses_ = 0;
    std::uint64_t round_ = 1;
    int holds_ = 0;
    std::size_t waiting_ = 0;
};

}  // namespace ft::engine
