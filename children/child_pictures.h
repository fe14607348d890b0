// The animal pictures children are known by, drawn by
// content/tools/make_children_art.py in the order of their numbers.
#pragma once

#include <string>
#include <vector>

#include "platform/children.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ft::kids {

inline constexpr int kPictureCount = 12;

// The content path of picture `number` (any number: it wraps around).
std::string picturePath(int number);

// The picture of a child's button `slot`: its child "Animal" (the animal
// above the child's name), or the button's own image.
Image& animalOf(GameObject& slot);

// Shows `child` on their button `slot`: their animal (its sprite added to
// `kept`, which holds it while shown) and their name under it. Gives the
// animal's image.
Image& showChild(GameObject& slot, const children::Child& child, std::vector<Ref<Sprite>>& kept);

// The offset from the middle of slot `index` of `count` laid out in rows of
// `perRow` slots `step` apart, each row (the last one too) centred.
float centredInRow(int index, int count, int perRow, float step);

}  // namespace ft::kids
