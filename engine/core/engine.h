// The engine: owns the loaded scenes, the clocks, input, the stored settings,
// the asset cache and the scheduler, and runs the frame loop.
//
// One frame, in order:
//   1. begin: the clock is read, input is worked out for the frame
//   2. onStart of every component that became active and enabled since
//   3. onDrag of the components on the object the held press began over
//   4. onFrame of every active, enabled component, in stable order
//   5. delayed calls that are due, then routines that are due
//   6. the services hooked after the frame: sound, video, animation
//   7. end: destruction, scene changes, settings commit; then the services
//      hooked at the end: drawing (and screenshots)
// The services take their places in steps 1, 6 and 7 in the order of
// FrameOrder below, which is the one place that order is stated.
// Game code reaches the engine only through platform/; one engine runs at a
// time, installed as the current one by its constructor.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/input_state.h"
#include "platform/math.h"
#include "platform/time.h"

namespace ft {
class GameObject;
class Scene;
}  // namespace ft

namespace ft::engine {

class World;
class ChildIndex;
class Scheduler;
class SceneManager;
class AssetCache;
class SettingsStore;

// Where kernel programs run: the CPU executor, the GPU (compute shaders on
// the renderer's OpenGL context), or the GPU when the context offers compute.
enum class KernelMode { Cpu, Gpu, Auto };

struct EngineConfig {
    // Where scenes and assets are found.
    std::filesystem::path contentDir;
    // The stored settings file; empty keeps the settings in memory only.
    std::filesystem::path settingsFile;
    // The data folder: when set, the stored settings are the current child's
    // store in it (engine/store/child_index.h) and settingsFile is not used.
    std::filesystem::path dataDir;
    // The child to start as (--child) when the data folder has them: their
    // store is the one opened, not the last chosen child's, which another
    // copy of the game may be playing. `sameChildName` says which name is
    // theirs. A name no child has is added by playAsChild, and no store is
    // opened until then.
    std::string startAsChild;
    std::function<bool(std::string_view, std::string_view)> sameChildName;
    // Seconds per frame for a fixed step (headless); 0 reads a real clock.
    double fixedStep = 1.0 / 60.0;
    int screenWidth = 1280;
    int screenHeight = 720;
    // Fixes the local date (tests, --date); otherwise the system's.
    std::optional<LocalDate> date;
    // The end of each frame waits for background loads to be built, so a
    // load takes the same frames on every run (headless runs); otherwise a
    // load joins at the end of whichever frame finds it built.
    bool settleBackgroundLoads = false;
    // Engines made in code keep to the CPU executor; the program asks for auto.
    KernelMode kernels = KernelMode::Cpu;
};

// Where in the frame a service runs.
enum class Hook {
    BeforeFrame,  // after input is worked out, before onStart
    AfterFrame,   // after delayed calls and routines
    EndOfFrame,   // after scene changes and the settings commit
};

// The engine's services in the order they attach to an engine, and so the
// order in which those sharing a hook run in each frame.
enum class FrameOrder {
    // BeforeFrame. The interface takes the frame's press first, so a press
    // on a button starts no world drag and onFrame already sees it taken.
    InterfaceInput,
    // AfterFrame. Sound follows what onFrame and routines did to the sources
    // this frame (mute, volume, sources gone), so a change is heard at once.
    Sound,
    // AfterFrame. Video players advance to the frame's clock; a clip's end
    // event may run game code (enable a player, load a scene, set animator
    // parameters), so it comes before animation.
    Video,
    // No per-frame call: installs the picker that the drag step (step 3)
    // asks which object a press began over.
    Physics,
    // AfterFrame, last of them. Animators step once every parameter of the
    // frame is set (by onFrame, routines and video end events), so what is
    // drawn matches them.
    Animation,
    // No per-frame call: hands the drawing service the interface pass it
    // draws over the world, so drawing (below the interface in the order of
    // wings) runs it without including it.
    InterfaceDrawing,
    // EndOfFrame. Drawing comes after every other service, scene changes and
    // destruction, so the picture shows the frame's final state.
    Drawing,
};

// The parts of a frame, for a probe that times them (a benchmark asking
// where a long frame went). Each is reported as it ends, in frame order;
// a part that runs twice (destruction) is reported each time.
enum class FramePart {
    // Step 1.
    Clock,           // the frame's clock
    Feeder,          // the input feeder's raw events (a script, a window)
    Input,           // input worked out for the frame
    InterfaceInput,  // the interface's press, hovers and taps
    // Steps 2 to 6.
    Starts,    // onStart
    Drag,      // onDrag
    OnFrame,   // onFrame
    Routines,  // delayed calls and routines
    Sound,
    Video,
    Animation,
    // Step 7.
    Destroyed,     // objects destroyed this frame let go
    SceneChanges,  // loads, unloads and joins
    Commit,        // the settings commit handed to the writer
    AssetRelease,  // assets no scene holds let go
    Drawing,
    LogFlush,
    OtherHook,  // a hook added outside a service's attach (tests, the runner)
};

// An engine service that attaches itself to every engine. Registered at
// static initialisation; attached in FrameOrder when an engine is made.
bool registerPlugin(FrameOrder order, std::function<void(class Engine&)> attach);

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the platform functions talk to; throws std::logic_error if none.
    static Engine& current();
    static Engine* currentOrNull();

    void runFrame();
    void runFrames(long long count);

    const EngineConfig& config() const { return config_; }
    World& world() { return *world_; }
    Scheduler& scheduler() { return *scheduler_; }
    SceneManager& sceneManager() { return *scenes_; }
    AssetCache& assets() { return *assets_; }
    SettingsStore& settings() { return *settings_; }
    // The children of the data folder; null when the engine has none.
    ChildIndex* children() { return children_.get(); }
    // Saves and closes the settings store, runs `change` (which may move or
    // delete store files), then opens the current child's store.
    void reopenSettings(const std::function<void()>& change);
    InputState& input() { return input_; }

    // Clocks as of the current frame.
    long long frame() const { return frame_; }
    double now() const { return now_; }
    double sceneTime() const { return now_ - sceneStart_; }
    double deltaTime() const { return delta_; }
    LocalDate localDate() const;
    void setLocalDate(std::optional<LocalDate> date) { config_.date = date; }
    void setScreenSize(int width, int height);

    // A window whose picture stays still may skip frames until something is
    // due (engine/window/frame_pacer.h). What needs a frame at a game time
    // even when nothing on screen changes says so during each frame it
    // waits: a service (a sound's end, an animation's next picture), or game
    // code through time::frameWantedIn. The reports of a frame are cleared
    // as the next frame begins.
    void wantFrameBy(double gameTime) { wantedBy_ = std::min(wantedBy_, gameTime); }
    // After a frame: the earliest game time a frame is wanted at, the
    // reports above together with what the engine itself knows (routines'
    // waits, delayed calls, components still to start, scenes still
    // loading); now() when the next frame is wanted at once, infinity when
    // nothing waits for time to pass.
    double nextFrameWanted() const;
    // What the frame clock reads at this moment (the next frame's now()
    // were it to begin now); with a fixed step, the current frame's.
    double clockReading() const;

    // Called by the scene manager when a single-mode load replaced the
    // scenes: the scene clock restarts with the next frame.
    void restartSceneClock() { restartSceneClock_ = true; }

    // Runs before each frame's input is worked out (a script or a window
    // feeding raw events).
    void setInputFeeder(std::function<void(long long frame, InputState&)> feeder);
    // Which object a screen point is over, for drags; physics installs it.
    void setPicker(std::function<GameObject*(Vec2 screen)> picker);
    void addHook(Hook hook, std::function<void()> fn);
    // Runs `fn` when the engine shuts down, after the scenes are unloaded (so
    // components can still reach the services while they go).
    void addShutdown(std::function<void()> fn);
    // Called as each part of a frame ends; none in the game, so the frame
    // pays one test of an empty function per part.
    void setFrameProbe(std::function<void(FramePart)> probe) { probe_ = std::move(probe); }

    // The interface took this frame's pointer press: no world drag starts.
    void setPointerTaken(bool taken) { pointerTaken_ = taken; }
    bool pointerTaken() const { return pointerTaken_; }

    // Per-engine state of a service, made on first use and kept until the
    // engine goes.
    template <class T>
    T& service() {
        return *static_cast<T*>(service(std::type_index(typeid(T)), [] {
            return std::static_pointer_cast<void>(std::make_shared<T>());
        }));
    }
    // The same for a type known only by its index, made by `make` on first
    // use (platform/service.h, for game code).
    void* service(std::type_index type, std::shared_ptr<void> (*make)());

private:
    void beginFrame();
    void update();
    void endFrame();
    void runDrag();
    void runHooks(Hook hook);
    void probe(FramePart part) {
        if (probe_) {
            probe_(part);
        }
    }

    EngineConfig config_;
    std::unique_ptr<ChildIndex> children_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<AssetCache> assets_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<SceneManager> scenes_;
    InputState input_;

    long long frame_ = -1;
    double now_ = 0.0;
    double delta_ = 0.0;
    double sceneStart_ = 0.0;
    bool restartSceneClock_ = false;
    double realStart_ = 0.0;
    double wantedBy_ = 0.0;

    std::function<void(long long, InputState&)> feeder_;
    std::function<GameObject*(Vec2)> picker_;
    struct HookEntry {
        Hook hook;
        FramePart part;  // what a probe is told when it has run
        std::function<void()> fn;
    };
    std::vector<HookEntry> hooks_;
    std::optional<FrameOrder> attaching_;  // the service attaching, in the constructor
    std::function<void(FramePart)> probe_;
    std::vector<std::function<void()>> shutdown_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
    bool pointerTaken_ = false;
    struct DragState;
    std::unique_ptr<DragState> drag_;
    Engine* previous_ = nullptr;
};

}  // namespace ft::engine
