// Scene loading: at once (applied at the end of the frame) or in the
// background (read and built on a worker thread, handed over on the main
// thread at the end of a frame once activation is allowed).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace ft::engine {

class Engine;

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Reads and builds the scene now; it replaces or joins the loaded scenes
    // at the end of the frame. False (with one error line) when the name is
    // refused, no such scene exists or its file is bad. A scene already
    // waiting to replace the others this frame is not asked for twice.
    bool load(std::string_view name, LoadMode mode);
    std::shared_ptr<SceneLoad> loadInBackground(std::string_view name, LoadMode mode);
    void unload(std::string_view name);

    // Loads a scene before the first frame, at once; false with one error line.
    bool loadNow(std::string_view name);

    // End of frame: unloads, then loads in the order they were asked for.
    void applyPending();
    // Whether a background load is still in progress.
    bool busy() const;

private:
    struct Immediate {
        std::unique_ptr<Scene> scene;
        LoadMode mode;
    };
    class Background;

    std::unique_ptr<Scene> build(std::string_view name);

    Engine& engine_;
    std::vector<Immediate> immediate_;
    std::vector<std::string> unloads_;
    std::vector<std::shared_ptr<Background>> background_;
};

}  // namespace ft::engine
