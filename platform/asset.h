// Assets: files under content/ that scenes and components refer to by their
// path there ("art/follower.png"). The asset cache owns every asset; fields
// and components hold Refs, and an asset no Ref points to any more is let go
// (the few used last are kept) and read again when next asked for.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/ref.h"

namespace ft {

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Asset : public Trackable {
public:
    const std::string& path() const { return path_; }
    std::string describe() const override { return "asset " + path_; }

    // An asset read for a scene built ahead (one the screen shown may lead
    // to, or may not) can leave part of its reading until that scene is
    // taken by a load: a picture its decoded texels, a video its first
    // frame. Whether it has, and the rest of it, done on the calling thread
    // (any thread; the engine calls it off the main thread).
    virtual bool unfinished() const { return false; }
    virtual void finish() {}

private:
    std::string path_;
    friend class AssetAccess;
};

// How one kind of asset is read. An asset class T provides
//   static constexpr const char* kAssetKind = "...";
//   static std::unique_ptr<T> loadFile(const std::filesystem::path& file);
// and loadFile throws AssetError (or any std::exception) when the file is unusable.
struct AssetKind {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Asset>(const std::filesystem::path&)> load;
    // A scene starts without an asset of this kind that cannot be read (one
    // error line, the field left empty) rather than being refused: sounds
    // and videos, which a scene can go on without. A class says so with
    // `static constexpr bool kOptionalAsset = true`.
    bool optional = false;
};

template <class T>
const AssetKind& assetKindOf() {
    static const AssetKind kind{T::kAssetKind, std::type_index(typeid(T)),
                                [](const std::filesystem::path& file) -> std::unique_ptr<Asset> {
                                    return T::loadFile(file);
                                },
                                [] {
                                    if constexpr (requires { T::kOptionalAsset; }) {
                                        return T::kOptionalAsset;
                                    } else {
                                        return false;
                                    }
                                }()};
    return kind;
}

// A text file, for content that components parse themselves.
class TextAsset : public Asset {
public:
    static constexpr const char* kAssetKind = "Text";
    static std::unique_ptr<TextAsset> loadFile(const std::filesystem::path& file);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

namespace assets {

// The asset at `path` under content/, loaded once and cached while Refs to it
// are held. Keep the Ref: an asset nothing refers to may be let go at the end
// of the frame.
// Throws AssetError for a path outside content/, a missing file or a bad one.
Asset& loadAny(const AssetKind& kind, std::string_view path);

template <class T>
Ref<T> load(std::string_view path) {
    return Ref<T>(static_cast<T*>(&loadAny(assetKindOf<T>(), path)));
}

}  // namespace assets
}  // namespace ft
