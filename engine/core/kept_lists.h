// Lists the world keeps of some of the components and objects of the loaded
// scenes, each in the world's stable order (scene load order, then object
// order, then component order), so a query visits only what it may find
// instead of every component.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <vector>

#include "engine/core/access.h"

namespace ft::engine {

struct StableKey {
    unsigned long long scene = 0;
    unsigned long long object = 0;
    unsigned long long component = 0;
    auto operator<=>(const StableKey&) const = default;
};

inline StableKey stableKey(const GameObject& o) {
    return {SceneAccess::order(o.scene()), ObjectAccess::order(o), 0};
}

inline StableKey stableKey(const Component& c) {
    const GameObject& o = c.gameObject();
    return {SceneAccess::order(o.scene()), ObjectAccess::order(o), ComponentAccess::order(c)};
}

// Pointers kept sorted by their stable key. Items come mostly in that order
// (made one after another), so adding one is usually a push at the back.
template <class T>
class StableList {
public:
    const std::vector<T*>& items() const { return items_; }

    void insert(T& item) {
        const StableKey key = stableKey(item);
        if (items_.empty() || stableKey(*items_.back()) < key) {
            items_.push_back(&item);
            return;
        }
        auto at = lowerBound(key);
        if (at == items_.end() || *at != &item) {
            items_.insert(at, &item);
        }
    }

    void erase(T& item) {
        auto at = lowerBound(stableKey(item));
        if (at != items_.end() && *at == &item) {
            items_.erase(at);
        }
    }

    template <class Pred>
    void eraseIf(Pred pred) {
        std::erase_if(items_, pred);
    }

private:
    typename std::vector<T*>::iterator lowerBound(const StableKey& key) {
        return std::lower_bound(items_.begin(), items_.end(), key,
                                [](const T* a, const StableKey& k) { return stableKey(*a) < k; });
    }

    std::vector<T*> items_;
};

// Tells whether a component belongs to a family. It must answer by the
// component's class alone (as a dynamic_cast does): the world asks once per
// component kind and keeps the answer.
using ComponentMatch = bool (*)(const Component&);

// The number of the family that `match` picks; a new `match` gets the next
// number. Main thread only.
std::size_t familyOf(ComponentMatch match);
ComponentMatch familyMatch(std::size_t family);
std::size_t familyCount();

}  // namespace ft::engine
