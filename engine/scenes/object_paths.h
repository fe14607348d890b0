// The objects of a scene being read, by their paths ("Parent/Child"), for
// parents and references named by path and for refusing a second object at
// one path. A lookup costs the same in a scene of any size and touches one
// slot of a flat table (and the path it holds, when it is the one sought):
// a table of nodes cost a scene of thousands of objects several cache misses
// an object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ft {
class GameObject;
}

namespace ft::engine {

class ObjectPaths {
public:
    // Room for `objects` paths without growing.
    void reserve(std::size_t objects);
    // The object at `path`, or nullptr.
    GameObject* find(std::string_view path) const;
    // Adds `object` at `path`; false, and nothing added, when the path is taken.
    bool add(std::string_view path, GameObject& object);
    std::size_t size() const { return count_; }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t at = 0;  // the path, in paths_
        std::size_t size = 0;
        GameObject* object = nullptr;  // nullptr: the slot is free
    };
    // The slot holding `path`, or the free one where it would go.
    std::size_t slotOf(std::string_view path, std::uint64_t hash) const;
    void rehash(std::size_t slots);

    std::vector<Slot> slots_;  // a power of two of them, at most half in use
    std::string paths_;        // every path added, one after the other
    std::size_t count_ = 0;
};

}  // namespace ft::engine
