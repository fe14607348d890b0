// Scene loads, at once and in the background.
#include "engine/core/scene_manager.h"

#include <atomic>
#include <chrono>
#include <future>

#include "engine/core/engine.h"
#include "engine/core/excerpt.h"
#include "engine/core/names.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "platform/log.h"

namespace ft::engine {

class SceneManager::Background final : public SceneLoad {
public:
    Background(std::string name, LoadMode loadMode) : SceneLoad(std::move(name)), mode(loadMode) {}

    // The worker's progress as it stood at the end of the last frame: every
    // component sees one value for a whole frame, and a run sees the same
    // values on the same frames however fast the worker happens to be.
    float progress() const override {
        if (done) {
            return 1.0f;
        }
        return std::min(published, 0.9f);
    }
    bool isDone() const override { return done; }
    bool failed() const override { return refused; }
    bool allowActivation() const override { return allow_.load(); }
    void setAllowActivation(bool allow) override { allow_.store(allow); }

    LoadMode mode;
    std::atomic<float> progress_{0.0f};  // written by the worker
    float published = 0.0f;               // progress_ taken at a frame's end
    std::atomic<bool> allow_{true};
    std::future<std::unique_ptr<Scene>> result;
    std::unique_ptr<Scene> built;
    bool done = false;
    bool refused = false;
};

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() {
    for (auto& b : background_) {
        if (b->result.valid()) {
            b->result.wait();
        }
    }
}

std::unique_ptr<Scene> SceneManager::build(std::string_view name) {
    std::string why;
    auto file = sceneFile(engine_.config().contentDir, name, &why);
    if (!file) {
        log::error("scene name \"" + excerpt(name) + "\" is refused: it " + why);
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) {
        log::error("no scene named \"" + excerpt(name) + "\" (" + file->string() + ")");
        return nullptr;
    }
    try {
        return readSceneFile(*file, std::string(name), engine_.assets());
    } catch (const SceneFileError& e) {
        log::error(e.what());
    } catch (const std::exception& e) {
        log::error("scene file " + file->string() + ": " + e.what());
    }
    return nullptr;
}

bool SceneManager::load(std::string_view name, LoadMode mode) {
    // The same scene asked for again in one frame (two handlers of one
    // event, say) is one change: building and starting it twice would run
    // its first copy's components for nothing.
    for (const Immediate& pending : immediate_) {
        if (mode == LoadMode::Single && pending.mode == mode && pending.scene->name() == name) {
            return true;
        }
    }
    auto scene = build(name);
    if (!scene) {
        return false;
    }
    immediate_.push_back({std::move(scene), mode});
    return true;
}

bool SceneManager::loadNow(std::string_view name) {
    auto scene = build(name);
    if (!scene) {
        return false;
    }
    engine_.world().addScene(std::move(scene), LoadMode::Single);
    return true;
}

std::shared_ptr<SceneLoad> SceneManager::loadInBackground(std::string_view name, LoadMode mode) {
    auto load = std::make_shared<Background>(std::string(name), mode);
    std::string why;
    auto file = sceneFile(engine_.config().contentDir, name, &why);
    std::error_code ec;
    if (!file) {
        log::error("scene name \"" + excerpt(name) + "\" is refused: it " + why);
        load->refused = true;
        return load;
    }
    if (!std::filesystem::is_regular_file(*file, ec)) {
        log::error("no scene named \"" + excerpt(name) + "\" (" + file->string() + ")");
        load->refused = true;
        return load;
    }
    AssetCache* assets = &engine_.assets();
    Background* raw = load.get();
    // The worker only reads the file, builds the scene and uses the locked
    // asset cache; the scene joins the game on the main thread.
    load->result =
        std::async(std::launch::async,
                   [path = *file, n = std::string(name), assets, raw]() -> std::unique_ptr<Scene> {
                       try {
                           return readSceneFile(path, n, *assets, &raw->progress_);
                       } catch (const std::exception& e) {
                           log::error(e.what());
                       }
                       return nullptr;
                   });
    background_.push_back(load);
    return load;
}

void SceneManager::unload(std::string_view name) {
    if (!engine_.world().find(name)) {
        log::error("cannot unload scene \"" + excerpt(name) + "\": it is not loaded");
        return;
    }
    unloads_.emplace_back(name);
}

bool SceneManager::busy() const {
    for (const auto& b : background_) {
        if (!b->done && !b->refused) {
            return true;
        }
    }
    return false;
}

void SceneManager::applyPending() {
    World& world = engine_.world();
    auto unloads = std::move(unloads_);
    unloads_.clear();
    for (const std::string& name : unloads) {
        if (Scene* s = world.find(name)) {
            world.unload(*s);
        }
    }
    auto immediate = std::move(immediate_);
    immediate_.clear();
    for (auto& item : immediate) {
        world.addScene(std::move(item.scene), item.mode);
    }

    // A scene joining now may start more background loads from its callbacks;
    // those wait for a later frame.
    const auto background = background_;
    for (const auto& b : background) {
        if (b->result.valid() && engine_.config().settleBackgroundLoads) {
            b->result.wait();
        }
        b->published = b->progress_.load();
        if (b->result.valid() &&
            b->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            b->built = b->result.get();
            if (!b->built) {
                b->refused = true;
            }
        }
        if (b->built && b->allowActivation()) {
            world.addScene(std::move(b->built), b->mode);
            b->done = true;
        }
    }
    std::erase_if(background_, [](const auto& b) { return b->done || b->refused; });
}

}  // namespace ft::engine
