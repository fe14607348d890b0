// The registry of component kinds.
#include "engine/core/kind_registry.h"

#include <utility>

#include "platform/event.h"

namespace ft {

// Keeps one process-wide table of component kinds and builds up each kind's description.
// Registration starts with addKind, whose returned reference is then handed to fieldsOf,
// addMethod, addState and setRunsEachFrame; addField and addRecords each assemble one FieldInfo
// and pass it to a FieldList, which forwards it to its kind or keeps it for a record. A name
// already used in the same list throws std::logic_error. Lookups scan in registration order and
// give null when nothing matches.
std::unique_ptr<Component> ComponentKind::create() const {
    return create_();
}

// The result points into fields_, so a later addField may leave it dangling; hold it only once the
// kind's fields are complete.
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
    // Checked before anything is stored, so a throw leaves the kind as it was. Only fields are
    // compared: a method or state may share the name.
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

// Built on the first call, so a registration that runs during static initialisation finds the
// registry ready whatever the order of the source files.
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

// Matches the exact class: a class derived from a registered one is not found through its base.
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
    // Both checks come before the name is moved from and before the table changes, so a refused
    // kind leaves no trace.
    if (find(name)) {
        throw std::logic_error("component kind registered twice: " + name);
    }
    if (find(type)) {
        throw std::logic_error("component class registered under two names: " + name);
    }
    // Each kind has its own heap allocation, so references and pointers to it stay valid while the
    // vector grows during later registrations.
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

void FieldListDeleter::operator()(FieldList* list) const {
    delete list;
}

// With no kind behind it, this list gathers a record type's fields until addRecords takes them.
FieldListPtr newFieldList() {
    return FieldListPtr(new FieldList());
}

// The list only borrows the kind: destroying it leaves the fields already added in place.
FieldListPtr fieldsOf(ComponentKind& kind) {
    return FieldListPtr(new FieldList(&kind));
}

void FieldList::add(FieldInfo info) {
    if (kind_) {
        kind_->addField(std::move(info));
    } else {
        own_.push_back(std::move(info));
    }
}

namespace {

FieldType valueType(std::type_index value) {
    static const std::pair<std::type_index, FieldType> kTypes[] = {
        {typeid(int), FieldType::Int},
        {typeid(float), FieldType::Float},
        {typeid(double), FieldType::Double},
        {typeid(bool), FieldType::Bool},
        {typeid(std::string), FieldType::String},
        {typeid(Color), FieldType::Color},
        {typeid(Vec2), FieldType::Point2D},
        {typeid(Vec3), FieldType::Point3D},
        {typeid(SceneEvent), FieldType::Event},
    };
    for (const auto& [type, fieldType] : kTypes) {
        if (type == value) {
            return fieldType;
        }
    }
    // The builders check the element type where the field is named.
    throw std::logic_error(std::string("unsupported field type: ") + value.name());
}

}  // namespace

// A non-null `ref` decides the type and `value` is then ignored. Otherwise `value` is the element
// type even for a list: a list of int comes as typeid(int) with `list` true and is stored as Int.
void addField(FieldList& fields, std::string name, std::type_index value, bool list,
              std::function<void*(void*)> address, const RefAccess* ref) {
    FieldInfo info;
    info.name = std::move(name);
    info.list = list;
    info.address = std::move(address);
    if (ref) {
        switch (ref->to) {
            case RefAccess::To::Object:
                info.type = FieldType::ObjectRef;
                break;
            case RefAccess::To::Component:
                info.type = FieldType::ComponentRef;
                break;
            case RefAccess::To::Asset:
                info.type = FieldType::AssetRef;
                break;
        }
        info.targetKind = ref->targetKind;
        info.accepts = ref->accepts;
        info.pickOnObject = ref->pickOnObject;
        info.asset = ref->asset;
        info.getRefs = ref->get;
        info.setRefs = ref->set;
    } else {
        info.type = valueType(value);
    }
    fields.add(std::move(info));
}

void addRecords(FieldList& fields, std::string name, FieldListPtr recordFields,
                std::function<void*(void*)> address, std::function<std::size_t(void*)> count,
                std::function<void(void*, std::size_t)> resize,
                std::function<void*(void*, std::size_t)> at) {
    FieldInfo info;
    info.name = std::move(name);
    info.type = FieldType::Record;
    info.list = true;
    info.address = std::move(address);
    // Moves the fields out, leaving the temporary list empty. It must come from newFieldList,
    // since one from fieldsOf keeps nothing of its own.
    info.recordFields = recordFields->takeOwn();
    info.recordCount = std::move(count);
    info.resizeRecords = std::move(resize);
    info.recordAt = std::move(at);
    fields.add(std::move(info));
}

void addMethod(ComponentKind& kind, std::string name, ArgType arg,
               std::function<std::string()> argKind, std::function<bool(const Trackable*)> accepts,
               std::function<void(Component&, const MethodArg&)> call) {
    // The values follow MethodInfo's member order, so reordering that struct means changing this
    // line too.
    kind.addMethod({std::move(name), arg, std::move(argKind), std::move(accepts), std::move(call)});
}

void addState(ComponentKind& kind, std::string name, std::function<bool(const Component&)> read) {
    kind.addState({std::move(name), std::move(read)});
}

}  // namespace detail

}  // namespace ft
