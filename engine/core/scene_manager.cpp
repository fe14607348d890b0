// Scene loads, at once and in the background.
#include "engine/core/scene_manager.h"

#include <atomic>
#include <chrono>
#include <future>

#include "engine/core/engine.h"
#include "engine/core/excerpt.h"
#include "engine/core/names.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_prefetch.h"
#include "engine/core/thread_end.h"
#include "engine/core/world.h"
#include "engine/store/settings_store.h"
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
    std::filesystem::path file;
    std::atomic<float> progress_{0.0f};  // written by the worker
    float published = 0.0f;              // progress_ taken at a frame's end
    std::atomic<bool> allow_{true};
    std::future<std::unique_ptr<Scene>> result;
    std::unique_ptr<Scene> built;
    bool done = false;
    bool refused = false;
    bool failedBuild = false;  // refused once built, not yet wanted
};

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      prefetch_(std::make_unique<ScenePrefetch>(engine.config().contentDir, engine.assets())) {}

SceneManager::~SceneManager() {
    for (auto& b : background_) {
        if (b->result.valid()) {
            b->result.wait();
        }
    }
}

std::optional<std::filesystem::path> SceneManager::fileOf(std::string_view name) {
    std::string why;
    auto file = sceneFile(engine_.config().contentDir, name, &why);
    if (!file) {
        log::error("scene name \"" + excerpt(name) + "\" is refused: it " + why);
        return std::nullopt;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) {
        log::error("no scene named \"" + excerpt(name) + "\" (" +
                   engine::excerptPath(file->string()) + ")");
        return std::nullopt;
    }
    return file;
}

std::unique_ptr<Scene> SceneManager::build(std::string_view name, const std::filesystem::path& file,
                                           bool* stillBuilding) {
    const auto start = std::chrono::steady_clock::now();
    // Headless, a scene still on its way to being built ahead is waited
    // for: the main thread does not build it a second time.
    std::unique_ptr<Scene> scene =
        prefetch_->take(name, file, engine_.config().settleBackgroundLoads, stillBuilding,
                        /*onMainThread=*/true);
    if (stillBuilding != nullptr && *stillBuilding) {
        costs_.buildSeconds += secondsSince(start);
        return nullptr;
    }
    if (scene) {
        ++costs_.builtAhead;
    } else {
        ++costs_.builtHere;
        try {
            scene = readSceneFile(file, std::string(name), engine_.assets());
        } catch (const SceneFileError& e) {
            log::error(e.what());
        } catch (const std::exception& e) {
            log::error("scene file " + engine::excerptPath(file.string()) + ": " + e.what());
        }
    }
    costs_.buildSeconds += secondsSince(start);
    return scene;
}

void SceneManager::join(std::unique_ptr<Scene> scene, LoadMode mode,
                        const std::filesystem::path& file) {
    const auto start = std::chrono::steady_clock::now();
    engine_.world().addScene(std::move(scene), mode);
    prefetch_->follow(file, mode == LoadMode::Single);
    if (mode == LoadMode::Single) {
        // Its components ask for what they lead to in their first frame.
        letGoUnaskedAfter_ = engine_.frame() + 1;
    }
    costs_.joinSeconds += secondsSince(start);
}

bool SceneManager::load(std::string_view name, LoadMode mode) {
    // The same scene asked for again in one frame (two handlers of one
    // event, say) is one change: building and starting it twice would run
    // its first copy's components for nothing.
    for (const Immediate& pending : immediate_) {
        if (mode == LoadMode::Single && pending.mode == mode && pending.name == name) {
            return true;
        }
    }
    const auto file = fileOf(name);
    if (!file) {
        loadFailed(name, mode);
        return false;
    }
    // As a window runs the frame does not wait for a build in hand.
    bool stillBuilding = false;
    auto scene =
        build(name, *file, engine_.config().settleBackgroundLoads ? nullptr : &stillBuilding);
    if (!scene && !stillBuilding) {
        loadFailed(name, mode);
        return false;
    }
    immediate_.push_back({std::move(scene), mode, *file, std::string(name)});
    return true;
}

bool SceneManager::takeAwaited() {
    for (auto it = immediate_.begin(); it != immediate_.end();) {
        if (!it->scene) {
            bool stillBuilding = false;
            it->scene = build(it->name, it->file, &stillBuilding);
            if (stillBuilding) {
                return false;
            }
            if (!it->scene) {
                // Its build ahead failed (or its file changed) and building
                // it here failed too, which was reported: as a failed load.
                loadFailed(it->name, it->mode);
                it = immediate_.erase(it);
                continue;
            }
        }
        ++it;
    }
    return true;
}

void SceneManager::loadFailed(std::string_view name, LoadMode mode) {
    const Scene* onScreen = engine_.world().active();
    if (mode == LoadMode::Single && !firstScene_.empty() && name != firstScene_ &&
        onScreen != nullptr && onScreen->name() != firstScene_) {
        goBack_ = true;
    }
}

void SceneManager::goBackToFirstScene() {
    goBack_ = false;
    for (const Immediate& pending : immediate_) {
        if (pending.mode == LoadMode::Single) {
            return;  // another scene replaces this one anyway
        }
    }
    log::info("back to scene \"" + excerpt(firstScene_) +
              "\": the scene asked for cannot be loaded");
    const auto file = fileOf(firstScene_);
    if (auto scene = file ? build(firstScene_, *file) : nullptr) {
        join(std::move(scene), LoadMode::Single, *file);
    }
}

bool SceneManager::loadNow(std::string_view name) {
    const auto file = fileOf(name);
    auto scene = file ? build(name, *file) : nullptr;
    if (!scene) {
        return false;
    }
    if (firstScene_.empty()) {
        firstScene_ = std::string(name);
    }
    join(std::move(scene), LoadMode::Single, *file);
    return true;
}

std::shared_ptr<SceneLoad> SceneManager::loadInBackground(std::string_view name, LoadMode mode) {
    auto load = std::make_shared<Background>(std::string(name), mode);
    const auto file = fileOf(name);
    if (!file) {
        load->refused = true;
        load->failedBuild = true;
        background_.push_back(load);
        return load;
    }
    load->file = *file;
    AssetCache* assets = &engine_.assets();
    ScenePrefetch* prefetch = prefetch_.get();
    Background* raw = load.get();
    // The worker only reads the file, builds the scene (or takes it from the
    // scenes built ahead) and uses the locked asset cache; the scene joins
    // the game on the main thread.
    load->result = std::async(
        std::launch::async,
        [path = *file, n = std::string(name), assets, prefetch, raw]() -> std::unique_ptr<Scene> {
            const ThreadEnd threadEnd;
            if (auto ready = prefetch->take(n, path)) {
                raw->progress_.store(scene_load_progress::kReferencesResolved);
                return ready;
            }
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

bool SceneManager::inHand() const {
    return busy() || !immediate_.empty() || !unloads_.empty() || goBack_ ||
           letGoUnaskedAfter_.has_value();
}

void SceneManager::applyPending() {
    World& world = engine_.world();
    if (letGoUnaskedAfter_ && engine_.frame() >= *letGoUnaskedAfter_) {
        letGoUnaskedAfter_.reset();
        prefetch_->letGoUnasked();
    }
    // A load at once whose scene is still being built ahead holds back the
    // frame's scene changes, in order, rather than the frame waiting.
    if (!takeAwaited()) {
        return;
    }
    auto unloads = std::move(unloads_);
    unloads_.clear();
    for (const std::string& name : unloads) {
        if (Scene* s = world.find(name)) {
            world.unload(*s);
        }
    }
    if (!unloads.empty() && world.scenes().empty() && immediate_.empty() && background_.empty()) {
        // The game unloaded its last scene and asks for no other: nothing
        // runs from here, so what it stored is saved now, before the
        // process may end.
        engine_.settings().commit();
        engine_.settings().flush();
    }
    if (goBack_) {
        goBackToFirstScene();
    }
    auto immediate = std::move(immediate_);
    immediate_.clear();
    for (auto& item : immediate) {
        if (item.scene) {
            join(std::move(item.scene), item.mode, item.file);
        }
    }

    // A scene joining now may start more background loads from its callbacks;
    // those wait for a later frame. Index the list: joins may add to it.
    const std::size_t count = background_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Background& b = *background_[i];
        if (b.result.valid() && engine_.config().settleBackgroundLoads) {
            const auto start = std::chrono::steady_clock::now();
            b.result.wait();
            costs_.settleSeconds += secondsSince(start);
        }
        b.published = b.progress_.load();
        if (b.result.valid() &&
            b.result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            b.built = b.result.get();
            if (!b.built) {
                b.refused = true;
                b.failedBuild = true;
            }
        }
        // A failed build is kept while its asker holds it back, so that the
        // moment it is wanted (activation allowed) can take the player back.
        if (b.failedBuild && b.allowActivation()) {
            b.failedBuild = false;
            loadFailed(b.sceneName(), b.mode);
        }
        // Held back with no handle left outside the engine (its asker went
        // with its scene): nothing can release it any more, so it is let go
        // once built, rather than kept, and counted busy, for ever.
        if (b.built && !b.allowActivation() && background_[i].use_count() == 1) {
            b.built.reset();
            b.refused = true;
        }
        if (b.built && b.allowActivation()) {
            join(std::move(b.built), b.mode, b.file);
            b.done = true;
        }
    }
    std::erase_if(background_, [](const auto& b) {
        return b->done || (b->refused && (!b->failedBuild || b.use_count() == 1));
    });
    // A scene going back found in this pass waits for the next frame's end.
}

}  // namespace ft::engine
