// Scene objects: hierarchy, activation and transforms.
#include "platform/object.h"

#include <atomic>
#include <utility>

#include "engine/core/access.h"
#include "engine/core/engine.h"
#include "engine/core/kind_registry.h"
#include "engine/core/world.h"
#include "platform/kind.h"
#include "platform/scene.h"

namespace ft {

GameObject::GameObject(Scene& scene, std::string name, GameObject* parent)
    : scene_(&scene), name_(std::move(name)), parent_(parent) {
    // One counter for every scene: background loads make objects on their own threads.
    static std::atomic<unsigned long long> made{0};
    order_ = ++made;
    if (parent_) {
        activeInHierarchy_ = parent_->activeInHierarchy_;
        ObjectAccess::children(*parent_).push_back(this);
        // A child made under an object on its way out goes with it.
        destroyPending_ = parent_->destroyPending_;
    }
}

GameObject::~GameObject() {
    expire();
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("layer must be 0..31, got " + std::to_string(layer));
    }
    layer_ = layer;
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) {
        return;
    }
    std::string before = std::exchange(tag_, std::move(tag));
    if (scene_->isLoaded()) {
        engine::Engine::current().world().tagChanged(*this, before);
    }
}

void GameObject::refreshActiveInHierarchy() {
    const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    // Children follow only a change; an unchanged flag leaves them as they are.
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    for (GameObject* child : children_) {
        child->refreshActiveInHierarchy();
    }
}

void GameObject::setActive(bool active) {
    if (active_ == active) {
        return;
    }
    const bool before = activeInHierarchy();
    active_ = active;
    refreshActiveInHierarchy();
    const bool after = activeInHierarchy();
    if (!scene_->isLoaded() || before == after) {
        return;
    }
    auto& world = engine::Engine::current().world();
    if (after) {
        world.objectBecameActive(*this);
    } else {
        world.objectBecameInactive(*this);
    }
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) {
        p = o->name_ + "/" + p;
    }
    return p;
}

Vec3 GameObject::worldScale() const {
    if (!worldScaleKnown_) {
        // Multiplied outwards from the object itself, so the value is the
        // same to the bit however often it is asked for.
        Vec3 s = localScale_;
        for (const GameObject* o = parent_; o; o = o->parent_) {
            s *= o->localScale_;
        }
        worldScale_ = s;
        worldScaleKnown_ = true;
    }
    return worldScale_;
}

Vec3 GameObject::position() const {
    if (!worldPositionKnown_) {
        worldPosition_ =
            parent_ ? parent_->position() + parent_->worldScale() * localPosition_ : localPosition_;
        worldPositionKnown_ = true;
    }
    return worldPosition_;
}

void GameObject::setPosition(Vec3 world) {
    if (parent_) {
        const Vec3 scale = parent_->worldScale();
        const Vec3 offset = world - parent_->position();
        // A zero scale cannot be undone; keep that axis where it is.
        localPosition_ = Vec3(scale.x != 0.0f ? offset.x / scale.x : localPosition_.x,
                              scale.y != 0.0f ? offset.y / scale.y : localPosition_.y,
                              scale.z != 0.0f ? offset.z / scale.z : localPosition_.z);
    } else {
        localPosition_ = world;
    }
    forgetWorldPositions();
    // Keep the value as given, so that it reads back bit for bit.
    worldPosition_ = world;
    worldPositionKnown_ = true;
}

void GameObject::setLocalPosition(Vec3 local) {
    localPosition_ = local;
    forgetWorldPositions();
}

void GameObject::setLocalScale(Vec3 scale) {
    localScale_ = scale;
    forgetWorldScales();
    // The object's own world position does not depend on its own scale: keep
    // it (bit for bit, when it was set); only the children move.
    for (GameObject* child : children_) {
        child->forgetWorldPositions();
    }
}

void GameObject::forgetWorldScales() {
    worldScaleKnown_ = false;
    for (GameObject* child : children_) {
        child->forgetWorldScales();
    }
}

void GameObject::forgetWorldPositions() {
    worldPositionKnown_ = false;
    for (GameObject* child : children_) {
        child->forgetWorldPositions();
    }
}

Component& GameObject::addComponent(const ComponentKind& kind) {
    std::unique_ptr<Component> c = kind.create();
    Component& added = *c;
    ComponentAccess::attach(added, *this, kind);
    components_.push_back(std::move(c));
    if (scene_->isLoaded()) {
        engine::Engine::current().world().componentAdded(added);
    }
    return added;
}

void GameObject::destroy() {
    if (scene_->isLoaded()) {
        engine::Engine::current().world().requestDestroy(*this);
    }
}

}  // namespace ft
