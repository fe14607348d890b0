// The asset cache: each asset is read once, by the first scene or component
// that asks for it, and kept for the run. Background scene loads use it from
// their worker thread, so it is locked.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "platform/asset.h"

namespace ft::engine {

class AssetCache {
public:
    explicit AssetCache(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

    // Throws AssetError for a path that is unsafe, missing or unreadable.
    Asset& load(const AssetKind& kind, std::string_view path);
    std::size_t size() const;

private:
    std::filesystem::path contentDir_;
    mutable std::recursive_mutex mutex_;
    std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Asset>> assets_;
};

}  // namespace ft::engine
