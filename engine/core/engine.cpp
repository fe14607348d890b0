// The engine object and its frame loop.
#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "engine/core/access.h"
#include "engine/core/asset_cache.h"
#include "engine/core/freed_off_thread.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/world.h"
#include "engine/store/child_index.h"
#include "engine/store/settings_store.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

// One engine runs at a time; background scene loads reach its asset cache
// from their worker threads, so this is not per thread.
std::atomic<Engine*> currentEngine{nullptr};

// A service's attach function with its place in the frame. The list is shared by the whole
// process, and each engine runs it on itself while being constructed.
struct Plugin {
    FrameOrder order;
    std::function<void(Engine&)> attach;
};

// A function-local static is built on the first call, so plugins can register during static
// initialization in any order of source files.
std::vector<Plugin>& plugins() {
    static std::vector<Plugin> list;
    return list;
}

// The part of the frame a service's hook is, for the frame probe.
FramePart partOf(FrameOrder order) {
    switch (order) {
        case FrameOrder::InterfaceInput:
            return FramePart::InterfaceInput;
        case FrameOrder::Sound:
            return FramePart::Sound;
        case FrameOrder::Video:
            return FramePart::Video;
        case FrameOrder::Animation:
            return FramePart::Animation;
        case FrameOrder::Drawing:
            return FramePart::Drawing;
        case FrameOrder::Physics:
        case FrameOrder::InterfaceDrawing:
            break;  // no hooks of their own
    }
    return FramePart::OtherHook;
}

// The steady clock has an arbitrary start, so only differences between two readings mean anything.
// It does not jump when the system time is changed.
double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// upper_bound keeps the list sorted by order and puts a new plugin after those of equal order, so
// ties attach in the order they registered. An engine already constructed does not get a plugin
// added later.
bool registerPlugin(FrameOrder order, std::function<void(Engine&)> attach) {
    auto& list = plugins();
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](FrameOrder o, const Plugin& p) { return o < p.order; });
    list.insert(at, Plugin{order, std::move(attach)});
    return true;
}

// The object picked at the press, kept from frame to frame until the pointer is let go.
struct Engine::DragState {
    Ref<GameObject> target;
};

// The engine makes itself current first, so code run during construction can use current(). The
// store, cache, world, scheduler and scene manager are built before the plugins attach, because an
// attach function receives the engine and may use them all.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)), drag_(std::make_unique<DragState>()) {
    previous_ = currentEngine.exchange(this);
    trimMemoryOffThread();
    if (!config_.dataDir.empty()) {
        children_ = std::make_unique<ChildIndex>(config_.dataDir);
        bool added = false;
        if (!config_.startAsChild.empty() && config_.sameChildName) {
            const std::vector<ChildEntry>& all = children_->children();
            const auto known = std::find_if(all.begin(), all.end(), [this](const ChildEntry& c) {
                return config_.sameChildName(c.name, config_.startAsChild);
            });
            if (known != all.end()) {
                children_->setCurrent(known->id);
            } else {
                // A new child, whom playAsChild adds before anything runs
                // (an unnamed only child may be named instead, so theirs is
                // opened): until then no store is open, so none that another
                // copy plays is touched.
                added = children_->split() && (all.size() > 1 || !all.front().name.empty());
            }
        }
        // With a data folder this replaces whatever settings file the caller configured.
        config_.settingsFile =
            added ? std::filesystem::path() : children_->storeFile(children_->current());
    }
    settings_ = config_.settingsFile.empty()
                    ? std::make_unique<SettingsStore>()
                    : std::make_unique<SettingsStore>(config_.settingsFile);
    assets_ = std::make_unique<AssetCache>(config_.contentDir);
    world_ = std::make_unique<World>(*this);
    scheduler_ = std::make_unique<Scheduler>(*this);
    scenes_ = std::make_unique<SceneManager>(*this);
    realStart_ = wallSeconds();
    for (const Plugin& p : plugins()) {
        // Tells addHook() which plugin is attaching, so its hooks are timed under the right frame
        // part.
        attaching_ = p.order;
        p.attach(*this);
    }
    attaching_.reset();
}

// Shutdown functions run in reverse order of registration, so a later service closes before the
// ones it may build on. The commit comes after them and the services, to save settings changed
// during teardown. The engine stays current until the last line, which puts back the one it
// replaced.
Engine::~Engine() {
    // Scenes go first: their components may still talk to the engine.
    scenes_.reset();
    // Unloaded before the reset, because reset() nulls world_ before deleting, and components
    // going away may still need it.
    world_->unloadAll();
    world_.reset();
    scheduler_.reset();
    for (auto it = shutdown_.rbegin(); it != shutdown_.rend(); ++it) {
        (*it)();
    }
    services_.clear();
    settings_->commit();
    currentEngine.store(previous_);
}

// There is no store while the change runs, so its files can be moved or deleted, but the change
// must not use settings(). The current child is read again afterwards, as the change may have
// switched it.
void Engine::reopenSettings(const std::function<void()>& change) {
    settings_.reset();  // saves what is pending and waits for it
    change();
    if (children_) {
        config_.settingsFile = children_->storeFile(children_->current());
    }
    settings_ = config_.settingsFile.empty()
                    ? std::make_unique<SettingsStore>()
                    : std::make_unique<SettingsStore>(config_.settingsFile);
}

Engine& Engine::current() {
    Engine* engine = currentEngine.load();
    if (!engine) {
        throw std::logic_error("no engine is running");
    }
    return *engine;
}

Engine* Engine::currentOrNull() {
    return currentEngine.load();
}

LocalDate Engine::localDate() const {
    if (config_.date) {
        return *config_.date;
    }
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024.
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

void Engine::setPicker(std::function<GameObject*(Vec2)> picker) {
    picker_ = std::move(picker);
}

// Hooks run in the order they were added, which for plugins is their frame order. One added after
// construction is timed as OtherHook.
void Engine::addHook(Hook hook, std::function<void()> fn) {
    const FramePart part = attaching_ ? partOf(*attaching_) : FramePart::OtherHook;
    hooks_.push_back(HookEntry{hook, part, std::move(fn)});
}

void Engine::addShutdown(std::function<void()> fn) {
    shutdown_.push_back(std::move(fn));
}

// Returning now_ asks for a frame without waiting, as starts or scene work are pending. Otherwise
// the earlier of the requested time and the scheduler's next due time wins, and infinity means
// neither wants a frame.
double Engine::nextFrameWanted() const {
    if (world_->startsPending() || scenes_->inHand()) {
        return now_;
    }
    return std::min(wantedBy_, scheduler_->nextDue());
}

double Engine::clockReading() const {
    return config_.fixedStep > 0.0 ? now_ : wallSeconds() - realStart_;
}

// An exception from one hook is logged and the rest still run. A hook must not call addHook(),
// since growing the list would invalidate this loop.
void Engine::runHooks(Hook hook) {
    for (HookEntry& entry : hooks_) {
        if (entry.hook == hook) {
            try {
                entry.fn();
            } catch (const std::exception& e) {
                log::error(std::string("engine service failed: ") + e.what());
            }
            probe(entry.part);
        }
    }
}

// Made on the first request for its type, then shared by later ones. The shared_ptr keeps the
// object at one address even when the list grows.
void* Engine::service(std::type_index type, std::shared_ptr<void> (*make)()) {
    for (auto& [held, ptr] : services_) {
        if (held == type) {
            return ptr.get();
        }
    }
    return services_.emplace_back(type, make()).second.get();
}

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
        // Frame 0 still gets a full step: with a step of 0.02, frames 0, 1 and 2 start at 0, 0.02
        // and 0.04, each with a delta of 0.02.
        delta_ = frame_ == 0 ? config_.fixedStep : now_ - previous;
    } else {
        now_ = wallSeconds() - realStart_;
        // Time spent between construction and the first frame is not passed on as a delta.
        delta_ = frame_ == 0 ? 0.0 : now_ - previous;
    }
    // A requested wake-up time lasts for one frame, so whoever still needs it must ask again.
    wantedBy_ = std::numeric_limits<double>::infinity();
    if (restartSceneClock_ || frame_ == 0) {
        sceneStart_ = now_;
        restartSceneClock_ = false;
    }
    probe(FramePart::Clock);
    if (feeder_) {
        feeder_(frame_, input_);
    }
    probe(FramePart::Feeder);
    input_.beginFrame();
    // Cleared before the BeforeFrame hooks, so a hook that takes the pointer is respected by
    // runDrag() in the same frame.
    pointerTaken_ = false;
    probe(FramePart::Input);
    runHooks(Hook::BeforeFrame);
}

// The target is picked only at the press and stays the same while the pointer is held, wherever it
// moves. A press on nothing, or with the pointer taken, leaves no target until the next press. A
// target switched off is skipped but kept, so its drag resumes if it is switched on again while
// held.
void Engine::runDrag() {
    const Pointer& pointer = input_.pointer();
    if (pointer.pressed) {
        drag_->target = picker_ && !pointerTaken_ ? Ref<GameObject>(picker_(pointer.position))
                                                  : Ref<GameObject>();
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
    probe(FramePart::Starts);
    runDrag();
    probe(FramePart::Drag);
    world_->callFrame();
    probe(FramePart::OnFrame);
    scheduler_->runDue();
    probe(FramePart::Routines);
    runHooks(Hook::AfterFrame);
}

void Engine::endFrame() {
    world_->flushDestroyed();
    probe(FramePart::Destroyed);
    scenes_->applyPending();
    probe(FramePart::SceneChanges);
    // Scene changes can request more destruction, so a second pass clears it before settings are
    // saved and unused assets released.
    world_->flushDestroyed();
    probe(FramePart::Destroyed);
    settings_->commit();
    probe(FramePart::Commit);
    // Assets only the scenes gone this frame used go now (scenes being built
    // on other threads hold the cache meanwhile).
    assets_->releaseUnused();
    probe(FramePart::AssetRelease);
    runHooks(Hook::EndOfFrame);
    // Flushed after the EndOfFrame hooks, so their lines go out with this frame.
    flushLog();
    probe(FramePart::LogFlush);
}

}  // namespace ft::engine
