/*
 * An open-addressed hash table from path to object, with collisions resolved by stepping to the
 * next slot. Path bytes sit end to end in one string, and slots hold offsets into it, so its
 * growth invalidates nothing. Lookups and inserts share one probe, which needs a non-empty table
 * with a free slot.
 */
#include "engine/scenes/object_paths.h"

#include <functional>
#include <utility>

namespace ft::engine {
namespace {

std::uint64_t hashOf(std::string_view path) {
    return std::hash<std::string_view>{}(path);
}

// The smallest power of two of at least twice `count` slots (and 16).
std::size_t slotsFor(std::size_t count) {
    std::size_t slots = 16;
    // 8 objects fit in 16 slots; 9 need 18, so they get 32.
    while (slots < count * 2) {
        slots *= 2;
    }
    return slots;
}

}  // namespace

void ObjectPaths::reserve(std::size_t objects) {
    if (slotsFor(objects) > slots_.size()) {
        rehash(slotsFor(objects));
    }
}

GameObject* ObjectPaths::find(std::string_view path) const {
    if (slots_.empty()) {
        return nullptr;
    }
    return slots_[slotOf(path, hashOf(path))].object;
}

bool ObjectPaths::add(std::string_view path, GameObject& object) {
    // Must come before the probe: growing replaces the slots and would leave the reference below
    // dangling.
    reserve(count_ + 1);
    const std::uint64_t hash = hashOf(path);
    Slot& slot = slots_[slotOf(path, hash)];
    if (slot.object) {
        return false;
    }
    slot = {hash, paths_.size(), path.size(), &object};
    paths_.append(path);
    ++count_;
    return true;
}

std::size_t ObjectPaths::slotOf(std::string_view path, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    // Ends because at least half the slots are free.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.object || (slot.hash == hash && slot.size == path.size() &&
                             std::string_view(paths_).substr(slot.at, slot.size) == path)) {
            return i;
        }
    }
}

void ObjectPaths::rehash(std::size_t slots) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots));
    const std::size_t mask = slots - 1;
    for (const Slot& slot : old) {
        if (slot.object) {
            // Paths are already distinct, so the stored hash suffices and no text is compared.
            std::size_t i = slot.hash & mask;
            while (slots_[i].object) {
                i = (i + 1) & mask;
            }
            slots_[i] = slot;
        }
    }
}

}  // namespace ft::engine
