// Template parts of the kind registry; included at the end of kind.h.
#pragma once

#include <typeinfo>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/object.h"

namespace ft::detail {

// Turns typed C++ members into descriptions that work on a plain void* owner, so fields can be
// reached without knowing the class. Both field() builders wrap a member pointer in a small
// accessor and hand it to describeField, which records the element type, a list flag, an address
// function and, for Ref fields, callbacks to check, read and assign targets. records() describes a
// list of structs through a nested builder. Alongside these, argAs unpacks loosely typed method
// arguments, and the typed addComponent finds the kind registered for a class.
template <class T>
std::string targetKindName() {
    if constexpr (std::is_same_v<T, GameObject>) {
        return "GameObject";
    } else if constexpr (std::is_base_of_v<Component, T>) {
        // A class with no registered kind gives null here, so the message falls back to a general
        // word.
        const ComponentKind* kind = kindOf<T>();
        return kind ? detail::kindName(*kind) : std::string("component");
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        return assetKindOf<T>().name;
    } else {
        return "object";
    }
}

// The checks run while compiling; the constant true only lets describeField call this inside a
// static_assert, which forces the instantiation.
template <class F>
constexpr bool checkFieldElement() {
    if constexpr (IsRef<F>::value) {
        using Target = typename IsRef<F>::Target;
        static_assert(std::is_same_v<Target, GameObject> || std::is_base_of_v<Component, Target> ||
                          std::is_base_of_v<Asset, Target>,
                      "a Ref field points to a GameObject, a component or an asset");
    } else {
        static_assert(std::is_same_v<F, int> || std::is_same_v<F, float> ||
                          std::is_same_v<F, double> || std::is_same_v<F, bool> ||
                          std::is_same_v<F, std::string> || std::is_same_v<F, Color> ||
                          std::is_same_v<F, Vec2> || std::is_same_v<F, Vec3> ||
                          std::is_same_v<F, SceneEvent>,
                      "unsupported field type");
    }
    return true;
}

// Matches the type held by the argument exactly, except that an int may stand for a float. A
// mismatch throws ArgumentError.
template <class A>
A argAs(const MethodArg& arg) {
    if constexpr (std::is_same_v<A, int>) {
        if (const int* v = std::get_if<int>(&arg)) {
            return *v;
        }
        throw ArgumentError("expects an int argument");
    } else if constexpr (std::is_same_v<A, float>) {
        if (const float* v = std::get_if<float>(&arg)) {
            return *v;
        }
        // An int 3 arrives as 3.0f. The reverse is refused: 3.0f for an int parameter throws.
        if (const int* v = std::get_if<int>(&arg)) {
            return static_cast<float>(*v);
        }
        throw ArgumentError("expects a float argument");
    } else if constexpr (std::is_same_v<A, bool>) {
        if (const bool* v = std::get_if<bool>(&arg)) {
            return *v;
        }
        throw ArgumentError("expects a bool argument");
    } else if constexpr (std::is_same_v<A, std::string>) {
        if (const std::string* v = std::get_if<std::string>(&arg)) {
            return *v;
        }
        throw ArgumentError("expects a string argument");
    } else {
        using Target = typename IsRef<A>::Target;
        if (const Ref<Trackable>* v = std::get_if<Ref<Trackable>>(&arg)) {
            // A missing target becomes an empty Ref before the cast, which would otherwise fail on
            // null and report a wrong type.
            if (!v->get()) {
                return A();
            }
            if (auto* t = dynamic_cast<Target*>(v->get())) {
                return A(t);
            }
            throw ArgumentError("expects a reference to " + targetKindName<Target>());
        }
        // No value at all also counts as an empty reference, whereas the value types above throw
        // on it.
        if (std::holds_alternative<std::monostate>(arg)) {
            return A();
        }
        throw ArgumentError("expects a reference to " + targetKindName<Target>());
    }
}

}  // namespace ft::detail

namespace ft {

namespace detail {

// A field of type F reached from an owner pointer by `reach`, added to `fields`.
template <class F, class Reach>
void describeField(FieldList& fields, std::string name, Reach reach) {
    using Element = typename ElementOf<F>::type;
    // std::vector<bool> packs its flags into bits, so its items have no address of their own.
    static_assert(!std::is_same_v<F, std::vector<bool>>, "use std::vector<int> for lists of flags");
    static_assert(!std::is_same_v<F, std::vector<SceneEvent>>,
                  "an event field already holds a list of bindings");
    static_assert(checkFieldElement<Element>());
    // For a list this is the address of the vector itself, not of its first item. The accessor is
    // copied into the closure, which can then outlive this call.
    auto address = [reach](void* owner) -> void* { return &reach(owner); };

    if constexpr (IsRef<Element>::value) {
        using Target = typename IsRef<Element>::Target;
        RefAccess ref;
        ref.targetKind = targetKindNamer<Target>();
        // Null is not accepted here, yet set takes null and stores an empty Ref.
        ref.accepts = [](const Trackable* t) { return dynamic_cast<const Target*>(t) != nullptr; };
        if constexpr (std::is_base_of_v<Component, Target>) {
            ref.to = RefAccess::To::Component;
            ref.pickOnObject = [](GameObject& o) -> Trackable* {
                return o.template getComponent<Target>();
            };
        } else if constexpr (std::is_same_v<Target, GameObject>) {
            ref.to = RefAccess::To::Object;
            ref.pickOnObject = [](GameObject& o) -> Trackable* { return &o; };
        } else {
            // Assets do not sit on objects, so pickOnObject stays unset in this branch.
            ref.to = RefAccess::To::Asset;
            ref.asset = &assetKindOf<Target>();
        }
        ref.get = [reach](void* owner) {
            std::vector<Trackable*> out;
            auto& value = reach(owner);
            // Missing targets stay in the result as nullptr, so positions match the list; a single
            // field gives exactly one entry.
            if constexpr (IsVector<F>::value) {
                for (const auto& r : value) {
                    out.push_back(r.get());
                }
            } else {
                out.push_back(value.get());
            }
            return out;
        };
        ref.set = [reach](void* owner, const std::vector<Trackable*>& targets) {
            auto& value = reach(owner);
            // The list is replaced whole. A target of the wrong type becomes an empty Ref in its
            // place: {a, wrong, b} is stored as a, empty, b.
            if constexpr (IsVector<F>::value) {
                value.clear();
                for (Trackable* t : targets) {
                    value.push_back(Element(dynamic_cast<Target*>(t)));
                }
            } else {
                // Only the first target counts; an empty list clears the field.
                value = Element(targets.empty() ? nullptr : dynamic_cast<Target*>(targets[0]));
            }
        };
        // The type recorded is the element's, so Ref<T> and std::vector<Ref<T>> differ only in the
        // list flag. The RefAccess is a local, valid only during this call.
        addField(fields, std::move(name), std::type_index(typeid(Element)), IsVector<F>::value,
                 std::move(address), &ref);
    } else {
        addField(fields, std::move(name), std::type_index(typeid(Element)), IsVector<F>::value,
                 std::move(address), nullptr);
    }
}

}  // namespace detail

template <class R>
template <class F>
RecordBuilder<R>& RecordBuilder<R>::field(std::string name, F R::*member) {
    detail::describeField<F>(*fields, std::move(name), [member](void* owner) -> F& {
        return static_cast<R*>(owner)->*member;
    });
    return *this;
}

template <class T>
template <class F, class C>
KindBuilder<T>& KindBuilder<T>::field(std::string name, F C::*member) {
    // C may be a base of T, because a pointer to an inherited member names the class that declares
    // it.
    static_assert(std::is_base_of_v<C, T>);
    detail::describeField<F>(*fields_, std::move(name), [member](void* owner) -> F& {
        // The void* must have been made from a Component*. Casting straight to T* would give a
        // wrong address if Component is not at the start of T.
        return static_cast<T*>(static_cast<Component*>(owner))->*member;
    });
    return *this;
}

template <class T>
template <class R, class C>
KindBuilder<T>& KindBuilder<T>::records(std::string name, std::vector<R> C::*member,
                                        void (*describe)(RecordBuilder<R>&)) {
    static_assert(std::is_base_of_v<C, T>);
    auto list = [member](void* owner) -> std::vector<R>& {
        return static_cast<T*>(static_cast<Component*>(owner))->*member;
    };
    RecordBuilder<R> builder;
    // Runs once, before any record exists: it gathers the field descriptions that all items of the
    // list share.
    describe(builder);
    // The item address from the last callback is the owner that the record's own field accessors
    // expect. Resizing can move the items, so addresses taken earlier must be fetched again; an
    // index past the end throws std::out_of_range.
    detail::addRecords(
        *fields_, std::move(name), std::move(builder.fields),
        [list](void* owner) -> void* { return &list(owner); },
        [list](void* owner) { return list(owner).size(); },
        [list](void* owner, std::size_t n) { list(owner).resize(n); },
        [list](void* owner, std::size_t i) -> void* { return &list(owner).at(i); });
    return *this;
}

template <class T>
T& GameObject::addComponent() {
    const ComponentKind* kind = kindOf<T>();
    if (!kind) {
        throw std::logic_error(std::string("component class is not registered: ") +
                               typeid(T).name());
    }
    // The cast is unchecked, so it relies on the kind registered for T creating a T.
    return static_cast<T&>(addComponent(*kind));
}

}  // namespace ft
