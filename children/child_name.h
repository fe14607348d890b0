// The rules a child's name keeps before it is stored: `--child NAME` finds a
// child by name, so no two children may share one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/children.h"
#include "platform/object.h"

namespace ft::kids {

// Letters (code points) a name may have, so it fits under a picture.
inline constexpr int kMaxNameLength = 20;

enum class NameProblem { None, NotText, TooLong, Invisible, Taken };

struct CheckedName {
    NameProblem problem = NameProblem::None;
    std::string name;  // trimmed, when there is no problem
};

// `typed` without the blanks at its ends, as the name of child `id`. Refused
// when it is not UTF-8 or holds a control character, when it has more than
// kMaxNameLength code points, when no character of it can be seen (only
// zero-width, format and blank characters, which would show a child without
// a name that is not empty), or when another child of `all` has the same
// name (see sameName). Empty is fine: it clears the name.
CheckedName checkName(std::string_view typed, int id, const std::vector<children::Child>& all);

// Whether two names are the same, with Latin letters (A to Z and the
// accented letters of Latin-1) compared without case; other scripts have
// none.
bool sameName(std::string_view a, std::string_view b);

// A name as it fits on a plate `width` layout units wide: the largest font
// size from `largest` down to `smallest` at which `measure` (a text's width
// at a size, ui::textWidth) says it fits, and at `smallest` the name cut
// short with "…" when it does not fit even there (never between a Thai
// letter and its marks).
struct NameTag {
    std::string text;
    int fontSize = 0;
};
using TextMeasure = std::function<float(std::string_view text, int fontSize)>;
NameTag fitName(std::string_view name, float width, int largest, int smallest,
                const TextMeasure& measure);

// Shows `name` in the strip under the animal of a child's button `slot`:
// its child object "Name", a Text (empty for a child without a name). A
// button without one is left alone.
void showName(GameObject& slot, const std::string& name);

}  // namespace ft::kids
