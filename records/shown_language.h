// A part of a screen shown after the screen applied the stored language (a
// question, a confirmation, a message) was hidden when the screen's language
// manager looked for its labels, which only finds those shown, so it still
// holds the scene's own text. Shown later, it takes the stored language now.
#pragma once

#include "platform/object.h"

namespace ft::records {

// Applies the stored language to every label, image and sprite of `object`
// and of everything under it.
void applyStoredLanguage(const GameObject& object);

}  // namespace ft::records
