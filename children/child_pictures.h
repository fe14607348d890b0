// The animal pictures children are known by, drawn by
// content/tools/make_children_art.py in the order of their numbers.
#pragma once

#include <string>

namespace ft::kids {

inline constexpr int kPictureCount = 12;

// The content path of picture `number` (any number: it wraps around).
std::string picturePath(int number);

}  // namespace ft::kids
