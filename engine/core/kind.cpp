// The registry of component kinds.
#include "engine/core/kind_registry.h"

namespace ft {

std::unique_ptr<Component> ComponentKind::create() const {
    return create_();
}

const FieldInfo* ComponentKind::field(std::string_view name) const {
    for (const auto& f : fields_) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

const MethodInfo* ComponentKind::method(std::string_view name) const {
    for (const auto& m : methods_) {
        if (m.name == name) {
            return &m;
        }
    }
    return nullptr;
}

void ComponentKind::addField(FieldInfo info) {
    if (field(info.name)) {
        throw std::logic_error("field " + info.name + " of " + name_ + " is registered twice");
    }
    fields_.push_back(std::move(info));
}

void ComponentKind::addMethod(MethodInfo info) {
    if (method(info.name)) {
        throw std::logic_error("method " + info.name + " of " + name_ + " is registered twice");
    }
    methods_.push_back(std::move(info));
}

void ComponentKind::addState(StateInfo info) {
    for (const auto& s : states_) {
        if (s.name == info.name) {
            throw std::logic_error("state " + info.name + " of " + name_ + " is registered twice");
        }
    }
    states_.push_back(std::move(info));
}

KindRegistry& KindRegistry::instance() {
    static KindRegistry registry;
    return registry;
}

const ComponentKind* KindRegistry::find(std::string_view name) const {
    for (const auto& k : kinds_) {
        if (k->name() == name) {
            return k.get();
        }
    }
    return nullptr;
}

const ComponentKind* KindRegistry::find(std::type_index type) const {
    for (const auto& k : kinds_) {
        if (k->type() == type) {
            return k.get();
        }
    }
    return nullptr;
}

std::vector<const ComponentKind*> KindRegistry::all() const {
    std::vector<const ComponentKind*> out;
    for (const auto& k : kinds_) {
        out.push_back(k.get());
    }
    return out;
}

ComponentKind& KindRegistry::add(std::string name, std::type_index type,
                                 std::function<std::unique_ptr<Component>()> create) {
    if (find(name)) {
        throw std::logic_error("component kind registered twice: " + name);
    }
    if (find(type)) {
        throw std::logic_error("component class registered under two names: " + name);
    }
    kinds_.push_back(std::make_unique<ComponentKind>(std::move(name), type, std::move(create)));
    return *kinds_.back();
}

namespace detail {

ComponentKind& addKind(std::string name, std::type_index type,
                       std::function<std::unique_ptr<Component>()> create) {
    return KindRegistry::instance().add(std::move(name), type, std::move(create));
}

const ComponentKind* findKind(std::type_index type) {
    return KindRegistry::instance().find(type);
}

const std::string& kindName(const ComponentKind& kind) {
    return kind.name();
}

void setRunsEachFrame(ComponentKind& kind, bool runs) {
    kind.setRunsEachFrame(runs);
}

void addField(ComponentKind& kind, FieldInfo info) {
    kind.addField(std::move(info));
}

void addMethod(ComponentKind& kind, MethodInfo info) {
    kind.addMethod(std::move(info));
}

void addState(ComponentKind& kind, StateInfo info) {
    kind.addState(std::move(info));
}

}  // namespace detail

}  // namespace ft
