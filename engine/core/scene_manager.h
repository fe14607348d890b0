// Scene loading: at once (applied at the end of the frame) or in the
// background (read and built on a worker thread, handed over on the main
// thread at the end of a frame once activation is allowed). A load at once
// takes the scene ready-built when the scene that joined last names it
// (engine/core/scene_prefetch.h), and reads and builds it itself otherwise.
// As a window runs, a load at once whose scene is being built ahead at that
// moment does not wait for the build: the frame's scene changes are held
// back, whole and in order, until a frame's end finds it built.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace ft::engine {

class Engine;
class ScenePrefetch;

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Reads and builds the scene now; it replaces or joins the loaded scenes
    // at the end of the frame. False (with one error line) when the name is
    // refused, no such scene exists or its file is bad. A scene already
    // waiting to replace the others this frame is not asked for twice. As a
    // window runs, a scene still being built ahead is taken when built (see
    // above), and until then is the one waiting to replace the others.
    //
    // Never stuck: a scene that was to replace the others and cannot be
    // loaded, when it is wanted (a load at once, or a background load whose
    // activation is allowed), takes the player back to the run's first scene
    // (the menu) at the end of the frame, unless that is the scene on screen,
    // which then stays. A screen waiting for the scene (a loading screen, a
    // video's end) would otherwise wait for ever.
    bool load(std::string_view name, LoadMode mode);
    std::shared_ptr<SceneLoad> loadInBackground(std::string_view name, LoadMode mode);
    void unload(std::string_view name);

    // Loads a scene before the first frame, at once; false with one error line.
    bool loadNow(std::string_view name);

    // End of frame: unloads, then loads in the order they were asked for;
    // nothing yet while a load at once waits for its scene's build ahead.
    void applyPending();
    // Whether a background load is still in progress. A held load whose
    // handle nobody outside the engine keeps any more is let go once built.
    bool busy() const;
    // Whether a coming frame has scene work to do: a background load in
    // progress, a load at once, an unload or a way back still to apply, or
    // prepared scenes to let go of at a later frame's end.
    bool inHand() const;

    // Main-thread time spent so far, for the benchmarks: building scenes for
    // loads at once (or waiting for a ready-built one), and scenes joining
    // the game at the end of frames.
    struct Costs {
        double buildSeconds = 0.0;
        double joinSeconds = 0.0;
        double settleSeconds = 0.0;  // headless: waiting for background builds to finish
        long long builtHere = 0;     // loads at once built on the main thread
        long long builtAhead = 0;    // loads at once that found their scene ready-built
    };
    const Costs& costs() const { return costs_; }
    ScenePrefetch& prefetch() { return *prefetch_; }

private:
    struct Immediate {
        std::unique_ptr<Scene> scene;  // null while its build ahead is in hand
        LoadMode mode;
        std::filesystem::path file;
        std::string name;
    };
    class Background;

    // A load of `name` failed: when it was to replace the scenes, go back to
    // the first scene at the end of this frame.
    void loadFailed(std::string_view name, LoadMode mode);
    void goBackToFirstScene();

    // The scene's file, or nothing with one error line.
    std::optional<std::filesystem::path> fileOf(std::string_view name);
    // With `stillBuilding`, a scene being built ahead right now is not
    // waited for (see ScenePrefetch::take): nothing is returned or built.
    std::unique_ptr<Scene> build(std::string_view name, const std::filesystem::path& file,
                                 bool* stillBuilding = nullptr);
    // Takes the scenes of loads at once whose builds ahead have ended (a
    // failed one is dropped); false while one is still in hand.
    bool takeAwaited();
    void join(std::unique_ptr<Scene> scene, LoadMode mode, const std::filesystem::path& file);

    Engine& engine_;
    Costs costs_;
    std::unique_ptr<ScenePrefetch> prefetch_;
    std::vector<Immediate> immediate_;
    std::vector<std::string> unloads_;
    std::vector<std::shared_ptr<Background>> background_;
    // The frame at whose end prepared scenes nothing asked for again since
    // the last replacing join are let go.
    std::optional<long long> letGoUnaskedAfter_;
    std::string firstScene_;  // the first scene the run loaded from its file
    bool goBack_ = false;
};

}  // namespace ft::engine
