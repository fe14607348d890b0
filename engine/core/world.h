// The loaded scenes and the life cycle of their objects and components.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/repeated_failure.h"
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
    void callFrame();
    void callDrag(GameObject& object);

    // Every component of every loaded scene in stable order.
    void forEachComponent(const std::function<void(Component&)>& fn) const;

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

    Engine& engine_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    RepeatedFailures failures_;
};

}  // namespace ft::engine
