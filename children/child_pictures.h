// The animal pictures children are known by, drawn by
// content/tools/make_children_art.py in the order of their numbers.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ui.h"

namespace ft::kids {

inline constexpr int kPictureCount = 12;

// The content path of picture `number` (any number: it wraps around).
std::string picturePath(int number);

// The picture of a child's button `slot`: its child "Animal" (the animal
// above the child's name), or the button's own image.
Image& animalOf(GameObject& slot);

}  // namespace ft::kids
