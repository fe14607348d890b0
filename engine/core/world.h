// The loaded scenes and the life cycle of their objects and components.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/repeated_failure.h"
#include "engine/core/kept_lists.h"
#include "platform/scene.h"

namespace ft::engine {

class Engine;

class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Scenes in load order.
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* find(std::string_view name) const;
    Scene* active() const { return active_; }
    void setActive(Scene* scene) { active_ = scene; }

    // Puts a built scene into the game: single mode first unloads every
    // other scene. Active objects get their components created at once.
    Scene& addScene(std::unique_ptr<Scene> scene, LoadMode mode);
    // Unloads at once (end of frame only): every component is disabled and
    // destroyed, every Ref to the scene's objects expires.
    void unload(Scene& scene);
    void unloadAll();

    // Life cycle notifications from objects and components.
    void objectBecameActive(GameObject& object);
    void objectBecameInactive(GameObject& object);
    void componentAdded(Component& component);
    void componentEnabledChanged(Component& component);
    void requestDestroy(GameObject& object);
    void requestDestroy(Component& component);
    // Destroys what was requested this frame (and what that destruction requests).
    void flushDestroyed();

    // Frame passes.
    void startPending();
    // Components that became live and wait for their onStart next frame.
    bool startsPending() const { return !awaitingStart_.empty(); }
    void callFrame();
    void callDrag(GameObject& object);

    // Every component of every loaded scene in stable order.
    void forEachComponent(const std::function<void(Component&)>& fn) const;

    // Every component of the loaded scenes that `match` takes, whether or not
    // it is enabled or its object active, in stable order. The list is built
    // on the first call for a `match` and then kept up to date as components
    // come and go; the reference is good until the next such change.
    const std::vector<Component*>& kept(ComponentMatch match);
    // Every object of the loaded scenes with the tag, active or not, in
    // stable order; kept up to date as objects come, go and change tags.
    const std::vector<GameObject*>& tagged(std::string_view tag) const;

    // An object was made in a loaded scene, or changed its tag there.
    void objectAdded(GameObject& object);
    void tagChanged(GameObject& object, const std::string& before);

    // Runs `fn` for `component`; an exception is logged as one error line
    // naming the object and the component, and swallowed.
    static void guarded(Component& component, const char* stage, const std::function<void()>& fn);
    // The same for a call made on every frame: the same error from the same
    // call, frame after frame, is logged once and then counted (see
    // RepeatedFailures). `stage` must outlive the component.
    static void guardedEachFrame(Component& component, const char* stage,
                                 const std::function<void()>& fn);

private:
    static void run(Component& component, const char* stage, const std::function<void()>& fn,
                    RepeatedFailures* failures);
    void destroyObjectNow(GameObject& object);
    void tearDown(Component& component);

    // The kept lists: a component or object joins them as it enters a loaded
    // scene and leaves them when it is destroyed or its scene unloaded.
    void keep(Component& component);
    void forget(Component& component);
    void keepObject(GameObject& object);
    void forgetObject(GameObject& object);
    void forgetScene(const Scene& scene);
    // The families a component belongs to, worked out once per kind.
    const std::vector<std::size_t>& familiesOf(const Component& component);
    // Creates a component that is not yet, and enables it when it is
    // enabled and not live; one made live waits for its onStart.
    void bringUp(Component& component);

    Engine& engine_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    RepeatedFailures failures_;

    unsigned long long scenesLoaded_ = 0;
    std::vector<StableList<Component>> families_;
    struct KindFamilies {
        std::size_t checked = 0;  // families asked about so far
        std::vector<std::size_t> members;
    };
    std::unordered_map<const ComponentKind*, KindFamilies> kindFamilies_;
    std::map<std::string, StableList<GameObject>, std::less<>> tagged_;

    // Components made live since the last start pass (a component may be in
    // twice), and the lists each pass works through; kept between frames so
    // a steady frame allocates nothing.
    std::vector<Component*> awaitingStart_;
    std::vector<Component*> starting_;
    std::vector<Component*> due_;
    std::vector<Component*> dragged_;
};

}  // namespace ft::engine
