// The children who play on this machine. Each child has a store of their own
// behind platform/settings.h and a folder of their own files; choosing a
// child switches both. A data folder starts with one unnamed child, which
// is how the game behaves without children.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ft::children {

inline constexpr int kMaxChildren = 12;

struct Child {
    int id = 1;
    std::string name;  // may be empty: a child is known by their picture
    int picture = 0;   // which animal picture
};

// Every child, by id; never empty.
std::vector<Child> all();
int current();
// Makes `id` the current child: the stored settings become theirs from the
// next read on. False for an unknown id (or one another copy of the game
// has removed since).
bool choose(int id);
// Whether a child was chosen in this run (by choose(), or --child).
bool chosenThisRun();
// Each change is saved before it returns; false or nothing when it cannot be
// made (twelve children, an unknown id, the last child, a name over 80 bytes)
// or saved, and then nothing changes.
std::optional<int> add(std::string_view name, int picture);
bool rename(int id, std::string_view name);
bool setPicture(int id, int picture);
// Deletes that child's store and files; removing the current child makes
// the first of the others current.
bool remove(int id);

// The value under `key` in the history (platform/history.h) of child `id`,
// whoever is current; empty for an unknown child or key.
std::string historyOf(int id, std::string_view key);

// The folder of the current child's own files: their store, and the
// pictures they made in its "pictures" folder. Empty when the settings live
// in memory only.
std::string folder();
// The data folder all the children share (exports go in it). Empty when the
// settings live in memory only.
std::string dataFolder();

}  // namespace ft::children
