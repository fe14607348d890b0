// A child's name: trimmed, short, text, and no other child's.
#include "children/child_name.h"

#include <algorithm>
#include <optional>

#include "platform/utf8.h"

namespace ft::kids {
namespace {

// Unicode's blanks (White_Space), which a name does not start or end with.
bool blank(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Latin capitals as small letters: A to Z, and À to Þ but for ×.
char32_t folded(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    return c;
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
    const std::optional<std::u32string> x = utf8::decode(a);
    const std::optional<std::u32string> y = utf8::decode(b);
    if (!x || !y) {
        return a == b;
    }
    return std::equal(x->begin(), x->end(), y->begin(), y->end(),
                      [](char32_t p, char32_t q) { return folded(p) == folded(q); });
}

CheckedName checkName(std::string_view typed, int id, const std::vector<children::Child>& all) {
    const std::optional<std::u32string> decoded = utf8::decode(typed);
    if (!decoded) {
        return {NameProblem::NotText, ""};
    }
    std::u32string_view name(*decoded);
    while (!name.empty() && blank(name.front())) {
        name.remove_prefix(1);
    }
    while (!name.empty() && blank(name.back())) {
        name.remove_suffix(1);
    }
    if (std::any_of(name.begin(), name.end(), control)) {
        return {NameProblem::NotText, ""};
    }
    if (name.size() > static_cast<std::size_t>(kMaxNameLength)) {
        return {NameProblem::TooLong, ""};
    }
    std::string trimmed = utf8::encode(name);
    for (const children::Child& child : all) {
        if (child.id != id && !trimmed.empty() && sameName(child.name, trimmed)) {
            return {NameProblem::Taken, ""};
        }
    }
    return {NameProblem::None, std::move(trimmed)};
}

}  // namespace ft::kids
