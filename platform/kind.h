// What a component's author writes to put a class in the registry of
// component kinds: what a scene file may name, which fields it may set, and
// which methods text (delayed calls, scene events) may call. The registry
// itself, which the engine reads, is engine/core/kind_registry.h.
//
// Each component class registers itself next to its definition:
//
//   FT_COMPONENT(Linear, "Linear") {
//       k.field("numPoints", &Linear::numPoints);
//       k.method("ActiveNextline", &Linear::ActiveNextline);
//   }
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/asset.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace ft {

class Component;
class ComponentKind;
class GameObject;
class SceneEvent;

// The argument of a method called by name: none, or one int, float, bool,
// string or reference.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Ref<Trackable>>;
enum class ArgType { None, Int, Float, Bool, String, Reference };

// Thrown when a method called by name gets an argument it cannot take.
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// What the builders and FT_COMPONENT hand the registry, and the little they
// ask of it; implemented in the engine, which keeps what they describe in
// types of its own (engine/core/kind_registry.h).
namespace detail {

ComponentKind& addKind(std::string name, std::type_index type,
                       std::function<std::unique_ptr<Component>()> create);
const ComponentKind* findKind(std::type_index type);
const std::string& kindName(const ComponentKind& kind);
void setRunsEachFrame(ComponentKind& kind, bool runs);

// The fields of a kind, or of a record type, as the registry keeps them.
class FieldList;
struct FieldListDeleter {
    void operator()(FieldList* list) const;
};
using FieldListPtr = std::unique_ptr<FieldList, FieldListDeleter>;
// A list of its own (a record type's fields), or the one of `kind`.
FieldListPtr newFieldList();
FieldListPtr fieldsOf(ComponentKind& kind);

// Where a reference field points and how its targets are read and set;
// `owner` is what the field's address takes.
struct RefAccess {
    enum class To { Object, Component, Asset } to = To::Object;
    std::function<std::string()> targetKind;
    std::function<bool(const Trackable*)> accepts;
    std::function<Trackable*(GameObject&)> pickOnObject;  // objects and components
    const AssetKind* asset = nullptr;                     // assets
    std::function<std::vector<Trackable*>(void* owner)> get;
    std::function<void(void* owner, const std::vector<Trackable*>&)> set;
};

// A field (a list of them when `list`) whose element is of type `value`
// (int, float, double, bool, std::string, Color, Vec2, Vec3 or SceneEvent),
// or a reference when `ref` is given. `address` reaches the member (the
// element type, or the std::vector of them) from its owner.
void addField(FieldList& fields, std::string name, std::type_index value, bool list,
              std::function<void*(void* owner)> address, const RefAccess* ref);
// A list of records, each with the fields of `recordFields`.
void addRecords(FieldList& fields, std::string name, FieldListPtr recordFields,
                std::function<void*(void* owner)> address,
                std::function<std::size_t(void* owner)> count,
                std::function<void(void* owner, std::size_t count)> resize,
                std::function<void*(void* owner, std::size_t index)> at);
// A method called by name, and a read-only state for the scene dump.
void addMethod(ComponentKind& kind, std::string name, ArgType arg,
               std::function<std::string()> argKind, std::function<bool(const Trackable*)> accepts,
               std::function<void(Component&, const MethodArg&)> call);
void addState(ComponentKind& kind, std::string name, std::function<bool(const Component&)> read);

}  // namespace detail

// The kind a class was registered as, or nullptr when it was not. What a
// kind holds is the registry's (engine/core/kind_registry.h), which game
// code does not see.
template <class T>
const ComponentKind* kindOf() {
    return detail::findKind(std::type_index(typeid(T)));
}

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};

// The element type of a list field, or the field's own type.
template <class T>
struct ElementOf {
    using type = T;
};
template <class T, class A>
struct ElementOf<std::vector<T, A>> {
    using type = T;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
std::string targetKindName();
template <class T>
std::function<std::string()> targetKindNamer() {
    return [] { return targetKindName<T>(); };
}

// Whether F may be a field's element: checked as the field is described, so
// an unsupported member stops the build where the field is named.
template <class F>
constexpr bool checkFieldElement();

template <class A>
A argAs(const MethodArg& arg);

template <class A>
constexpr ArgType argTypeOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) {
        return ArgType::Int;
    } else if constexpr (std::is_same_v<D, float>) {
        return ArgType::Float;
    } else if constexpr (std::is_same_v<D, bool>) {
        return ArgType::Bool;
    } else if constexpr (std::is_same_v<D, std::string>) {
        return ArgType::String;
    } else {
        static_assert(IsRef<D>::value,
                      "methods called by name take no argument, or one int, float, bool, "
                      "std::string or Ref<T>");
        return ArgType::Reference;
    }
}

}  // namespace detail

// Describes the fields of a record type R (used in lists of records).
template <class R>
class RecordBuilder {
public:
    template <class F>
    RecordBuilder& field(std::string name, F R::*member);
    detail::FieldListPtr fields = detail::newFieldList();
};

template <class T>
class KindBuilder {
public:
    explicit KindBuilder(ComponentKind& kind) : kind_(kind), fields_(detail::fieldsOf(kind)) {}

    template <class F, class C>
    KindBuilder& field(std::string name, F C::*member);

    // A list of records: `describe` names the record's own fields.
    template <class R, class C>
    KindBuilder& records(std::string name, std::vector<R> C::*member,
                         void (*describe)(RecordBuilder<R>&));

    template <class R, class C, class... A>
    KindBuilder& method(std::string name, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(sizeof...(A) <= 1, "methods called by name take at most one argument");
        ArgType arg = ArgType::None;
        std::function<std::string()> argKind;
        std::function<bool(const Trackable*)> accepts;
        std::function<void(Component&, const MethodArg&)> call;
        if constexpr (sizeof...(A) == 0) {
            call = [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); };
        } else {
            using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
            arg = detail::argTypeOf<Arg>();
            if constexpr (detail::IsRef<Arg>::value) {
                using Target = typename detail::IsRef<Arg>::Target;
                argKind = detail::targetKindNamer<Target>();
                accepts = [](const Trackable* t) {
                    return dynamic_cast<const Target*>(t) != nullptr;
                };
            }
            call = [fn](Component& c, const MethodArg& value) {
                (static_cast<T&>(c).*fn)(detail::argAs<Arg>(value));
            };
        }
        detail::addMethod(kind_, std::move(name), arg, std::move(argKind), std::move(accepts),
                          std::move(call));
        return *this;
    }

    // A read-only state for the scene dump, read through a const member.
    template <class C>
    KindBuilder& state(std::string name, bool (C::*fn)() const) {
        static_assert(std::is_base_of_v<C, T>);
        detail::addState(kind_, std::move(name),
                         [fn](const Component& c) { return (static_cast<const T&>(c).*fn)(); });
        return *this;
    }

private:
    ComponentKind& kind_;
    detail::FieldListPtr fields_;
};

template <class T>
bool registerKind(std::string name, void (*describe)(KindBuilder<T>&)) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentKind& kind =
        detail::addKind(std::move(name), std::type_index(typeid(T)),
                        []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
    // &T::onFrame names Component's own (empty) onFrame unless T or a base
    // between them declares one.
    detail::setRunsEachFrame(kind, !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>);
    KindBuilder<T> builder(kind);
    describe(builder);
    return true;
}

}  // namespace ft

#define FT_CONCAT_INNER(a, b) a##b
#define FT_CONCAT(a, b) FT_CONCAT_INNER(a, b)

// Registers component class `Type` under the scene name `Name`; the braces
// that follow describe its fields and methods through `k`.
#define FT_COMPONENT(Type, Name)                                            \
    static void FT_CONCAT(ftDescribe_, __LINE__)(::ft::KindBuilder<Type>&); \
    [[maybe_unused]] static const bool FT_CONCAT(ftRegistered_, __LINE__) = \
        ::ft::registerKind<Type>(Name, &FT_CONCAT(ftDescribe_, __LINE__));  \
    static void FT_CONCAT(ftDescribe_, __LINE__)([[maybe_unused]] ::ft::KindBuilder<Type> & k)

#include "platform/kind_impl.h"
