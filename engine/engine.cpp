// The engine object and its frame loop.
#include "engine/engine.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "engine/access.h"
#include "engine/asset_cache.h"
#include "engine/scene_manager.h"
#include "engine/scheduler.h"
#include "engine/world.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

// Runs an engine from construction to teardown and drives its frames. Each frame goes through
// beginFrame(), update() and endFrame() in that order: clock and input first, then drag, world,
// scheduler and hooks, then removals, scene changes and settings. The thread-local pointer is what
// current() returns; an engine remembers the one it displaced and restores it when destroyed, so
// engines on one thread must be destroyed newest first.
thread_local Engine* currentEngine = nullptr;

// The steady clock's epoch is arbitrary, so only the difference between two readings means
// anything.
double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct Engine::DragState {
    Ref<GameObject> target;
};

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), drag_(std::make_unique<DragState>()) {
    previous_ = currentEngine;
    // Set before the parts below are built, so code run by their constructors can already find
    // this engine through current().
    currentEngine = this;
    settings_ = config_.settingsFile.empty() ? std::make_unique<SettingsStore>()
                                             : std::make_unique<SettingsStore>(config_.settingsFile);
    assets_ = std::make_unique<AssetCache>(config_.contentDir);
    world_ = std::make_unique<World>(*this);
    scheduler_ = std::make_unique<Scheduler>(*this);
    scenes_ = std::make_unique<SceneManager>(*this);
    realStart_ = wallSeconds();
}

Engine::~Engine() {
    // Scenes go first: their components may still talk to the engine.
    scenes_.reset();
    // Unloading runs while world_ and scheduler_ are still set; reset() would null world_ before
    // deleting the world.
    world_->unloadAll();
    world_.reset();
    scheduler_.reset();
    settings_->commit();
    currentEngine = previous_;
}

Engine& Engine::current() {
    if (!currentEngine) {
        throw std::logic_error("no engine is running");
    }
    return *currentEngine;
}

Engine* Engine::currentOrNull() { return currentEngine; }

LocalDate Engine::localDate() const {
    if (config_.date) {
        return *config_.date;
    }
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void Engine::setScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        config_.screenWidth = width;
        config_.screenHeight = height;
    }
}

void Engine::setInputFeeder(std::function<void(long long, InputState&)> feeder) {
    feeder_ = std::move(feeder);
}

void Engine::setPicker(std::function<GameObject*(Vec2)> picker) { picker_ = std::move(picker); }

void Engine::addHook(Hook hook, std::function<void()> fn) { hooks_.emplace_back(hook, std::move(fn)); }

void Engine::runFrame() {
    beginFrame();
    update();
    endFrame();
}

void Engine::runFrames(long long count) {
    for (long long i = 0; i < count; ++i) {
        runFrame();
    }
}

void Engine::beginFrame() {
    ++frame_;
    const double previous = now_;
    if (config_.fixedStep > 0.0) {
        // Frame n starts at n steps: a product, not a running sum, so the
        // clock does not drift over long runs.
        now_ = static_cast<double>(frame_) * config_.fixedStep;
        // With a step of 0.02, frame 150 starts at 3.0; frame 0 starts at 0 but still reports a
        // delta of 0.02.
        delta_ = frame_ == 0 ? config_.fixedStep : now_ - previous;
    } else {
        now_ = wallSeconds() - realStart_;
        delta_ = frame_ == 0 ? 0.0 : now_ - previous;
    }
    if (restartSceneClock_ || frame_ == 0) {
        sceneStart_ = now_;
        restartSceneClock_ = false;
    }
    if (feeder_) {
        // Must come before input_.beginFrame(), which turns the events received so far into this
        // frame's input.
        feeder_(frame_, input_);
    }
    input_.beginFrame();
}

// Picks an object only on the press and keeps it while the pointer is held, so a drag continues
// after the pointer has left the object. Release drops the target.
void Engine::runDrag() {
    const Pointer& pointer = input_.pointer();
    if (pointer.pressed) {
        drag_->target = picker_ ? Ref<GameObject>(picker_(pointer.position)) : Ref<GameObject>();
    }
    GameObject* target = drag_->target.get();
    if (!pointer.held || !target) {
        if (!pointer.held) {
            drag_->target.reset();
        }
        return;
    }
    if (target->activeInHierarchy()) {
        world_->callDrag(*target);
    }
}

void Engine::update() {
    world_->startPending();
    runDrag();
    world_->callFrame();
    scheduler_->runDue();
    for (auto& [hook, fn] : hooks_) {
        if (hook == Hook::AfterFrame) {
            fn();
        }
    }
}

void Engine::endFrame() {
    world_->flushDestroyed();
    scenes_->applyPending();
    // Flushed again for objects destroyed while the scene change was applied.
    world_->flushDestroyed();
    settings_->commit();
    for (auto& [hook, fn] : hooks_) {
        if (hook == Hook::EndOfFrame) {
            fn();
        }
    }
}

}  // namespace ft::engine
