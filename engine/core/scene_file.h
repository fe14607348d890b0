// Scene files: JSON lists of objects and their components (docs/scenes.md).
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/scene.h"

namespace ft::engine {

class AssetCache;

// A scene file that cannot be used. The message is the one error line: it
// names the file and, where they apply, the object, the component and the field.
class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads and builds a scene without putting it into the game; only the asset
// cache is touched, so this may run off the main thread. `progress`, when
// given, climbs towards 0.9 as the work goes. Throws SceneFileError.
std::unique_ptr<Scene> readSceneFile(const std::filesystem::path& file, std::string sceneName,
                                     AssetCache& assets, std::atomic<float>* progress = nullptr);

// The same from text already in memory; `source` names it in messages.
std::unique_ptr<Scene> readSceneText(std::string_view text, std::string_view source,
                                     std::string sceneName, AssetCache& assets,
                                     std::atomic<float>* progress = nullptr);

}  // namespace ft::engine
