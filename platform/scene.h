// Scenes: loading by name at once or in the background, unloading, the
// active scene, and lookups across every loaded scene.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

namespace ft {

class Scene final : public Trackable {
public:
    explicit Scene(std::string name);
    ~Scene() override;

    const std::string& name() const { return name_; }
    std::string describe() const override { return "scene " + name_; }
    // True once the scene is part of the running game (not while it is still
    // being built by a background load).
    bool isLoaded() const { return loaded_; }

    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // The object at a '/'-separated path of names from a root, or nullptr.
    GameObject* find(std::string_view path) const;
    // Every object of the scene, parents before their children, in file order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Keeps a resource made at run time (a texture, a sprite, a render
    // target) for as long as the scene lives.
    template <class T>
    T& own(std::unique_ptr<T> resource) {
        T& kept = *resource;
        resources_.push_back(std::move(resource));
        return kept;
    }

private:
    friend class SceneAccess;

    std::string name_;
    bool loaded_ = false;
    // Where the scene stands in the world's load order, once it is loaded.
    unsigned long long order_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Trackable>> resources_;
};

enum class LoadMode {
    Single,    // replaces every loaded scene
    Additive,  // joins the loaded scenes
};

// A background load, shared between the engine and whoever asked for it.
class SceneLoad {
public:
    virtual ~SceneLoad() = default;
    const std::string& sceneName() const { return name_; }
    // 0 to 0.9 while the scene is read and built; stays at 0.9 while
    // activation is held; 1 once the scene is in the game. It moves only at
    // the end of a frame, so it reads the same all through one frame.
    virtual float progress() const = 0;
    virtual bool isDone() const = 0;
    // True when the load was refused (bad name, missing or bad file).
    virtual bool failed() const = 0;
    virtual bool allowActivation() const = 0;
    virtual void setAllowActivation(bool allow) = 0;

protected:
    explicit SceneLoad(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

namespace scenes {

// Loads a scene by name; the change takes effect at the end of this frame.
// A name that is no scene logs an error and changes nothing.
void load(std::string_view name, LoadMode mode = LoadMode::Single);
// Reads and builds the scene off the main thread; it joins the game at the
// end of the first frame on which it is built and activation is allowed.
// Never returns nullptr; a refused load reports failed().
std::shared_ptr<SceneLoad> loadInBackground(std::string_view name,
                                            LoadMode mode = LoadMode::Single);
// Unloads a loaded scene at the end of this frame.
void unload(std::string_view name);
// Builds the scene ahead, off the main thread, so a later load of it (at
// once or in the background) finds it ready and its frame reads and builds
// nothing. For names game code makes at run time; the scenes a scene file
// names are built ahead anyway. Nothing is logged: a name that is no scene
// is reported by the load that asks for it.
void prepare(std::string_view name);

// The active scene: the last one loaded in single mode (or the first loaded).
Scene* active();
std::string activeName();
void setActive(Scene& scene);
std::vector<Scene*> loaded();

// A scene built in code (tests, tools): loaded at once, additively.
Scene& create(std::string name);

// Components that `match` takes, on active objects, enabled or not, in a
// stable order: scene load order, then object order, then component order.
// `match` must answer by the component's class alone (as a dynamic_cast
// does): the engine keeps a list of each `match`'s components, so a lookup
// costs what it finds. The form with `out` fills the caller's list (cleared
// first) and allocates nothing once that list has room.
std::vector<Component*> findAllComponents(bool (*match)(const Component&));
void findAllComponents(bool (*match)(const Component&), std::vector<Component*>& out);

namespace detail {
template <class T>
bool isA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}
}  // namespace detail

template <class T>
std::vector<T*> findAll() {
    std::vector<T*> found;
    for (Component* c : findAllComponents(&detail::isA<T>)) {
        found.push_back(static_cast<T*>(c));
    }
    return found;
}
template <class T>
T* findFirst() {
    auto all = findAll<T>();
    return all.empty() ? nullptr : all.front();
}
// Active objects with the tag, in the same stable order. The form with `out`
// fills the caller's list (cleared first), as findAllComponents does.
std::vector<GameObject*> findWithTag(std::string_view tag);
void findWithTag(std::string_view tag, std::vector<GameObject*>& out);

}  // namespace scenes
}  // namespace ft
