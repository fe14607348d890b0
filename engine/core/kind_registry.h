// The registry of component kinds, as the engine reads it: each kind's
// name, class, fields, methods and states, found by name or by class.
// Components register through platform/kind.h (FT_COMPONENT and its
// builders, which hand their descriptions to the functions in kind.cpp);
// game code never includes this header.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/kind.h"

namespace ft {

struct MethodInfo {
    std::string name;
    ArgType arg = ArgType::None;
    std::function<std::string()> argKind;           // for references: what it must point to
    std::function<bool(const Trackable*)> accepts;  // for references
    std::function<void(Component&, const MethodArg&)> call;
};

enum class FieldType {
    Int,
    Float,
    Double,
    Bool,
    String,
    Color,
    Point2D,
    Point3D,
    ObjectRef,
    ComponentRef,
    AssetRef,
    Event,
    Record,  // a small value record with fields of its own
};

// One field of a component, or of a record inside a component. Every
// accessor takes the owner as a void*: the Component* of a component field,
// the record's own address for a record field.
struct FieldInfo {
    std::string name;
    FieldType type = FieldType::Int;
    bool list = false;
    // The member inside its owner: an int*, float*, ..., std::vector<X>* or SceneEvent*.
    std::function<void*(void* owner)> address;
    // References (scalar or list): what the field points to.
    std::function<std::string()> targetKind;
    std::function<Trackable*(GameObject&)> pickOnObject;  // component refs
    std::function<bool(const Trackable*)> accepts;
    std::function<std::vector<Trackable*>(void* owner)> getRefs;
    std::function<void(void* owner, const std::vector<Trackable*>&)> setRefs;
    const AssetKind* asset = nullptr;
    // Records (always lists): their fields, and the list itself.
    std::vector<FieldInfo> recordFields;
    std::function<std::size_t(void* owner)> recordCount;
    std::function<void(void* owner, std::size_t count)> resizeRecords;
    std::function<void*(void* owner, std::size_t index)> recordAt;
};

// A read-only view of what a component is doing (a sound playing), shown in
// scene dumps beside the fields; a scene file cannot set it.
struct StateInfo {
    std::string name;
    std::function<bool(const Component&)> read;
};

// The owner pointer of a component's own fields.
inline void* fieldOwner(Component& c) {
    return static_cast<void*>(&c);
}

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

namespace detail {

// The fields the builders describe: a kind's go straight into the kind,
// which refuses a name given twice; a record type's are kept here.
class FieldList {
public:
    explicit FieldList(ComponentKind* kind = nullptr) : kind_(kind) {}
    void add(FieldInfo info);
    const std::vector<FieldInfo>& own() const { return own_; }
    std::vector<FieldInfo> takeOwn() { return std::move(own_); }

private:
    ComponentKind* kind_;
    std::vector<FieldInfo> own_;
};

}  // namespace detail

}  // namespace ft
