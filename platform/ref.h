// Non-owning handles to scene objects, components and assets.
//
// A Ref knows when its target is gone: the target and every Ref to it share a
// small anchor record, which the target clears when it is destroyed. Using a
// Ref whose target is missing (never set, or destroyed) throws
// MissingReferenceError; the frame loop catches it and logs one error line.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace ft {

class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of everything a Ref can point to.
class Trackable {
public:
    Trackable() : anchor_(std::make_shared<Anchor>(Anchor{this})) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { expire(); }

    // What a log line calls this target ("object Stage/Stroke1", ...).
    virtual std::string describe() const { return "object"; }

protected:
    // Cuts every Ref to this target; the engine calls it before destruction
    // begins, so no Ref can reach a half-destroyed object.
    void expire() noexcept { anchor_->target = nullptr; }

private:
    struct Anchor {
        Trackable* target;
    };
    std::shared_ptr<Anchor> anchor_;

    template <class T>
    friend class Ref;
    template <class T>
    friend class Watch;
    friend class TrackableAccess;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), anchor_(other.anchor_) {}

    void reset(T* target = nullptr) {
        ptr_ = target;
        anchor_ = target ? static_cast<const Trackable*>(target)->anchor_ : nullptr;
    }

    // The target, or nullptr when it was never set or is gone.
    T* get() const { return alive() ? ptr_ : nullptr; }

    bool alive() const { return anchor_ && anchor_->target != nullptr; }
    // True when a target was assigned, even if it is gone since.
    bool assigned() const { return anchor_ != nullptr; }
    explicit operator bool() const { return alive(); }

    // The target; throws MissingReferenceError when it is missing.
    T& operator*() const { return require(); }
    T* operator->() const { return &require(); }
    T& require() const {
        if (!anchor_) {
            throw MissingReferenceError("reference is not set");
        }
        if (!anchor_->target) {
            throw MissingReferenceError("referenced target has been destroyed");
        }
        return *ptr_;
    }

    // The target of the field `field`; when it is missing, the error names
    // the field ("Music is not set", "Posiotions[1] has been destroyed"), and
    // the frame loop's log line adds the object and the component. Game code
    // reaches its scene references this way.
    T& require(std::string_view field) const {
        if (!anchor_) {
            throw MissingReferenceError(std::string(field) + " is not set");
        }
        if (!anchor_->target) {
            throw MissingReferenceError(std::string(field) + " has been destroyed");
        }
        return *ptr_;
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Trackable::Anchor> anchor_;

    template <class U>
    friend class Ref;
};

// A Ref of one type made from a Ref of another when the target is of that
// type; an empty Ref otherwise.
template <class T, class U>
Ref<T> refCast(const Ref<U>& from) {
    return Ref<T>(dynamic_cast<T*>(from.get()));
}

// A handle that sees whether its target is still there without keeping it
// in use: the asset cache lets go of an asset that only Watches point to.
// For caches of what was made from a target (the renderer's uploads).
template <class T>
class Watch {
public:
    Watch() = default;
    Watch(T* target) { reset(target); }

    void reset(T* target = nullptr) {
        ptr_ = target;
        anchor_.reset();
        if (target) {
            anchor_ = static_cast<const Trackable*>(target)->anchor_;
        }
    }

    // The target, or nullptr when it was never set or is gone.
    T* get() const {
        const auto anchor = anchor_.lock();
        return anchor && anchor->target ? ptr_ : nullptr;
    }
    bool alive() const { return get() != nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<Trackable::Anchor> anchor_;
};

}  // namespace ft
