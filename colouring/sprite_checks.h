// What the completion checks ask of a list of sprite renderers.
#pragma once

#include <vector>

#include "platform/ref.h"
#include "platform/sprite_renderer.h"

namespace ft::colouring {

// Every renderer's colour alpha is 1 or more; an empty list counts as opaque.
bool allOpaque(const std::vector<Ref<SpriteRenderer>>& sprites, const char* field);
// Every renderer is switched on; an empty list counts as on.
bool allEnabled(const std::vector<Ref<SpriteRenderer>>& sprites, const char* field);

}  // namespace ft::colouring
