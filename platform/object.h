// Scene objects: a name, a tag, a layer, an active flag, a place in the
// hierarchy, a position and a scale, and the components attached to it.
// Scenes own objects; objects own their components.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace ft {

class Scene;
class ComponentKind;

// Layers are 0..31; ray casts ignore objects on this one.
inline constexpr int kIgnoreRaycastLayer = 2;

class GameObject final : public Trackable {
public:
    GameObject(Scene& scene, std::string name, GameObject* parent);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    int layer() const { return layer_; }
    void setLayer(int layer);

    // The object's own flag, and whether it and all its parents are on.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    Scene& scene() const { return *scene_; }
    // Names from the root down, joined by '/'.
    std::string path() const;
    std::string describe() const override { return "object " + path(); }

    // World position: the parent's world position plus the local position
    // scaled by the parent's world scale. A world position that was set reads
    // back exactly as it was set until the object or a parent moves.
    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 local);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 scale);
    Vec3 worldScale() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The first component of type T (or derived from it), or nullptr.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found.push_back(t);
            }
        }
        return found;
    }
    // Like getComponent, but throws MissingReferenceError naming the object.
    template <class T>
    T& requireComponent(std::string_view what) const {
        if (T* t = getComponent<T>()) {
            return *t;
        }
        throw MissingReferenceError(describe() + " has no " + std::string(what));
    }

    // Adds a component of a registered kind; it is created (and later
    // started) as soon as the object is active in a loaded scene.
    template <class T>
    T& addComponent();
    Component& addComponent(const ComponentKind& kind);

    // Destroys the object, its children and their components at the end of the frame.
    void destroy();
    bool destroyPending() const { return destroyPending_; }

private:
    friend class ObjectAccess;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    // Its own flag and every parent's, kept up to date as flags change so
    // asking costs no walk up the parents.
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    // Where the object stands in its scene's stable order: objects are
    // numbered as they are made, parents before their children.
    unsigned long long order_ = 0;
    GameObject* parent_;
    std::vector<GameObject*> children_;
    Vec3 localPosition_{0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
    mutable Vec3 worldPosition_{0.0f, 0.0f, 0.0f};
    mutable bool worldPositionKnown_ = false;
    mutable Vec3 worldScale_{1.0f, 1.0f, 1.0f};
    mutable bool worldScaleKnown_ = false;
    void forgetWorldPositions();
    void forgetWorldScales();
    void refreshActiveInHierarchy();
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ft
