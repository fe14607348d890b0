// Scene files: JSON lists of objects and their components (docs/scenes.md).
// Core reads the file; building the scene from its text (the JSON) is the
// scene-file wing's (engine/scenes/), which sets itself as the reader of
// scene texts when the program starts, so core sees no JSON.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/scene.h"

namespace ft::engine {

class AssetCache;

// A scene file that cannot be used. The message is the one error line: it
// names the file and, where they apply, the object, the component and the field.
class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How far a scene file's load has got, as a loading screen shows it. Each
// value is reached when its step is done; the objects are built as the JSON
// is parsed, climbing from kParsed to kObjectsBuilt object by object, and
// resolving references climbs from there to kReferencesResolved reference by
// reference. The last tenth is the scene manager's: 1 once the scene is in
// the game.
namespace scene_load_progress {
inline constexpr float kRead = 0.1f;                // the file's text is in memory
inline constexpr float kParsed = 0.3f;              // the text is scanned (nesting, keys)
inline constexpr float kObjectsBuilt = 0.6f;        // every object and plain field is set
inline constexpr float kReferencesResolved = 0.9f;  // references and assets are resolved
}  // namespace scene_load_progress

// The bounds of one scene, far above what the shipped scenes need (at most
// 63 objects, 145 components and one video player's frame, some 4.3 MB, made
// ahead) and above a tracing scene of 3,000 strokes (9,001 objects and 12,001
// components, as bench/scene_load_bench.cpp builds): a scene beyond them is refused before
// its objects are built, or, for its components and what they make ahead, as
// soon as that passes the bound.
inline constexpr std::size_t kMaxSceneObjects = 16384;
inline constexpr std::size_t kMaxSceneComponents = 32768;
inline constexpr std::uintmax_t kMaxBuiltAheadBytes = 256u << 20;

// Pictures made on this thread count their bytes here (Texture's
// constructor), so that what a scene's onBuilt() work makes is bounded:
// madeBytes() is the count so far on the calling thread.
void countMadeBytes(std::uintmax_t bytes);
std::uintmax_t madeBytes();

// While one lives on a thread, that thread builds a scene ahead of its use
// (engine/core/scene_prefetch.h): an asset read or handed out for it may
// leave part of its reading for later (Asset::unfinished), and each one
// that did is noted here; take() gives them to the owner, which finishes
// them when a load takes the scene.
class BuildingAhead {
public:
    BuildingAhead();
    ~BuildingAhead();
    BuildingAhead(const BuildingAhead&) = delete;
    BuildingAhead& operator=(const BuildingAhead&) = delete;
    std::vector<Ref<Asset>> take();

private:
    friend void noteUnfinished(Asset& asset);
    std::vector<Ref<Asset>> unfinished_;
    BuildingAhead* outer_;
};
bool buildingAhead();
// Notes `asset` for the scene built ahead on this thread, once; nothing
// when none is.
void noteUnfinished(Asset& asset);

// Reads and builds a scene without putting it into the game; only the asset
// cache is touched, so this may run off the main thread. `progress`, when
// given, climbs towards kReferencesResolved as the work goes. Throws
// SceneFileError.
std::unique_ptr<Scene> readSceneFile(const std::filesystem::path& file, std::string sceneName,
                                     AssetCache& assets, std::atomic<float>* progress = nullptr);

// The same from text already in memory; `source` names it in messages.
// Throws SceneFileError when no reader of scene texts is set.
std::unique_ptr<Scene> readSceneText(std::string_view text, std::string_view source,
                                     std::string sceneName, AssetCache& assets,
                                     std::atomic<float>* progress = nullptr);

// What builds a scene from its text. Set once, at static initialisation
// (the scene-file wing); returns true.
using SceneTextReader = std::unique_ptr<Scene> (*)(std::string_view text, std::string_view source,
                                                   std::string sceneName, AssetCache& assets,
                                                   std::atomic<float>* progress);
bool setSceneTextReader(SceneTextReader reader);

}  // namespace ft::engine
