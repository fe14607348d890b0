// Asset loading through the kinds' own readers, cached by kind and path.
#include "engine/core/asset_cache.h"

#include <fstream>
#include <sstream>

#include "engine/core/access.h"
#include "engine/core/engine.h"
#include "engine/core/excerpt.h"
#include "engine/core/names.h"

namespace ft {

std::unique_ptr<TextAsset> TextAsset::loadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw AssetError("cannot read " + file.string());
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

Asset& AssetCache::load(const AssetKind& kind, std::string_view path) {
    std::lock_guard lock(mutex_);
    auto key = std::make_pair(kind.type, std::string(path));
    if (auto it = assets_.find(key); it != assets_.end()) {
        return *it->second;
    }
    std::string why;
    auto file = assetFile(contentDir_, path, &why);
    if (!file) {
        throw AssetError("asset path \"" + excerpt(path) + "\" " + why);
    }
    std::error_code ec;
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
    Asset& stored = *asset;
    assets_.emplace(std::move(key), std::move(asset));
    return stored;
}

std::size_t AssetCache::size() const {
    std::lock_guard lock(mutex_);
    return assets_.size();
}

}  // namespace ft::engine
