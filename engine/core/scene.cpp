// Scenes: object creation and lookup by path.
#include "platform/scene.h"

#include "engine/core/access.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"

namespace ft {

// Owns a scene's objects in the order they were made and finds them by path. A parent has to exist
// before its child, so creation order puts parents first, and the destructor relies on that. While
// the scene is loaded, a new object is also reported to the world.
Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    expire();
    // Newest first, so children go before their parents.
    while (!objects_.empty()) {
        objects_.pop_back();
    }
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    // Parents and children hold plain pointers to each other, so a link between scenes would
    // dangle once one scene was destroyed.
    if (parent && &parent->scene() != this) {
        throw std::invalid_argument("parent belongs to another scene");
    }
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), parent));
    GameObject& made = *objects_.back();
    if (loaded_) {
        engine::Engine::current().world().objectAdded(made);
    }
    return made;
}

GameObject* Scene::find(std::string_view path) const {
    // Walk name by name from the roots.
    const GameObject* current = nullptr;
    std::size_t start = 0;
    // The test includes the end of the path, so "a/" still looks for a child with an empty name
    // under "a" and normally gives null.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        std::string_view part = path.substr(start, end - start);
        const GameObject* next = nullptr;
        if (!current) {
            for (const auto& o : objects_) {
                if (!o->parent() && o->name() == part) {
                    next = o.get();
                    break;
                }
            }
        } else {
            for (const GameObject* child : current->children()) {
                if (child->name() == part) {
                    next = child;
                    break;
                }
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        start = end + 1;
    }
    return const_cast<GameObject*>(current);
}

}  // namespace ft
