// The engine's way into the private state of objects, components and scenes.
// Only engine/ includes this; game code sees the public platform/ classes.
#pragma once

#include <atomic>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace ft {

class ComponentAccess {
public:
    static void attach(Component& c, GameObject& object, const ComponentKind& kind) {
        // Numbered from one counter for every scene: background loads attach
        // components on their own threads.
        static std::atomic<unsigned long long> attached{0};
        c.object_ = &object;
        c.kind_ = &kind;
        c.order_ = ++attached;
    }
    static unsigned long long order(const Component& c) { return c.order_; }
    static bool created(const Component& c) { return c.created_; }
    static void setCreated(Component& c) { c.created_ = true; }
    static bool started(const Component& c) { return c.started_; }
    static void setStarted(Component& c) { c.started_ = true; }
    static bool live(const Component& c) { return c.live_; }
    static void setLive(Component& c, bool live) { c.live_ = live; }
    static bool destroyPending(const Component& c) { return c.destroyPending_; }
    static void setDestroyPending(Component& c) { c.destroyPending_ = true; }
    static std::vector<Routine>& routines(Component& c) { return c.routines_; }
    static const std::vector<Routine>& routines(const Component& c) { return c.routines_; }
    static void expire(Component& c) { c.expire(); }
};

class ObjectAccess {
public:
    static std::vector<std::unique_ptr<Component>>& components(GameObject& o) {
        return o.components_;
    }
    static std::vector<GameObject*>& children(GameObject& o) { return o.children_; }
    static void setDestroyPending(GameObject& o) { o.destroyPending_ = true; }
    static void setActiveFlag(GameObject& o, bool active) {
        o.active_ = active;
        o.refreshActiveInHierarchy();
    }
    static unsigned long long order(const GameObject& o) { return o.order_; }
    static void expire(GameObject& o) { o.expire(); }
};

class SceneAccess {
public:
    static std::vector<std::unique_ptr<GameObject>>& objects(Scene& s) { return s.objects_; }
    static void setLoaded(Scene& s, bool loaded) { s.loaded_ = loaded; }
    static unsigned long long order(const Scene& s) { return s.order_; }
    static void setOrder(Scene& s, unsigned long long order) { s.order_ = order; }
    static void expire(Scene& s) { s.expire(); }
};

}  // namespace ft

namespace ft {

class AssetAccess {
public:
    static void setPath(Asset& a, std::string path) { a.path_ = std::move(path); }
};

}  // namespace ft

namespace ft {

class TrackableAccess {
public:
    // How many Refs point to `t` (Watches do not count).
    static long refCount(const Trackable& t) { return t.anchor_.use_count() - 1; }
};

}  // namespace ft
