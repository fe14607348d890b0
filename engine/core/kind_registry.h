// The registry of component kinds, as the engine reads it: each kind's
// name, class, fields, methods and states, found by name or by class.
// Components register through platform/kind.h (FT_COMPONENT and its
// builders); game code never includes this header.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/kind.h"

namespace ft {

class ComponentKind {
public:
    ComponentKind(std::string name, std::type_index type,
                  std::function<std::unique_ptr<Component>()> create)
        : name_(std::move(name)), type_(type), create_(std::move(create)) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    std::unique_ptr<Component> create() const;

    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* field(std::string_view name) const;
    const std::vector<MethodInfo>& methods() const { return methods_; }
    const MethodInfo* method(std::string_view name) const;
    const std::vector<StateInfo>& states() const { return states_; }
    // Whether the class has per-frame work of its own (overrides onFrame);
    // the frame's pass visits only those.
    bool runsEachFrame() const { return runsEachFrame_; }
    void setRunsEachFrame(bool runs) { runsEachFrame_ = runs; }

    void addField(FieldInfo info);
    void addMethod(MethodInfo info);
    void addState(StateInfo info);

private:
    std::string name_;
    std::type_index type_;
    std::function<std::unique_ptr<Component>()> create_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    std::vector<StateInfo> states_;
    bool runsEachFrame_ = true;
};

class KindRegistry {
public:
    static KindRegistry& instance();

    const ComponentKind* find(std::string_view name) const;
    const ComponentKind* find(std::type_index type) const;
    std::vector<const ComponentKind*> all() const;

    // Throws std::logic_error when the name or the type is registered already.
    ComponentKind& add(std::string name, std::type_index type,
                       std::function<std::unique_ptr<Component>()> create);

private:
    std::vector<std::unique_ptr<ComponentKind>> kinds_;
};

}  // namespace ft
