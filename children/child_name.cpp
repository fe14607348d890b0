// A child's name: trimmed, short, text, and no other child's.
#include "children/child_name.h"

#include <algorithm>
#include <optional>

#include "platform/ui.h"
#include "platform/utf8.h"

namespace ft::kids {
namespace {

// Unicode's blanks (White_Space), which a name does not start or end with.
bool blank(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// What shows nothing on its own: the blanks, the format and joining
// characters (Unicode's Default_Ignorable_Code_Point: U+200B, U+2060, U+FEFF
// and their kind), the Hangul fillers, the interlinear annotation marks and
// the blank Braille pattern.
bool invisible(char32_t c) {
    return blank(c) || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 ||
           c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x2800 || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
           (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0x1BCA0 && c <= 0x1BCA3) ||
           (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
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

// A Thai vowel or tone mark, which sits on the letter before it.
bool thaiMark(char32_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
}

constexpr std::string_view kEllipsis = "\u2026";

}  // namespace

NameTag fitName(std::string_view name, float width, int largest, int smallest,
                const TextMeasure& measure) {
    const std::optional<std::u32string> points = utf8::decode(name);
    if (!points || points->empty()) {
        return {"", smallest};
    }
    for (int size = largest; size >= smallest; --size) {
        if (measure(name, size) <= width) {
            return {std::string(name), size};
        }
    }
    // The longest start that fits beside the ellipsis, cut where a letter
    // begins and without blanks before the ellipsis.
    for (std::size_t keep = points->size() - 1; keep > 0; --keep) {
        if (thaiMark((*points)[keep])) {
            continue;
        }
        std::u32string start = points->substr(0, keep);
        while (!start.empty() && blank(start.back())) {
            start.pop_back();
        }
        const std::string cut = utf8::encode(start) + std::string(kEllipsis);
        if (!start.empty() && measure(cut, smallest) <= width) {
            return {cut, smallest};
        }
    }
    return {std::string(kEllipsis), smallest};
}

void showName(GameObject& slot, const std::string& name) {
    for (GameObject* label : slot.children()) {
        Text* text = label->getComponent<Text>();
        const RectTransform* rect = label->getComponent<RectTransform>();
        if (label->name() != "Name" || !text || !rect) {
            continue;
        }
        // The strip's size in layout units: it follows the button's width.
        const Rect r = rect->screenRect();
        const float unit = std::max(rect->layoutScale(), 1e-6f);
        const int largest = std::max(static_cast<int>(r.height / unit * 0.65f), 12);
        const NameTag tag = fitName(
            name, r.width / unit * 0.95f, largest, std::min(16, largest),
            [&](std::string_view t, int size) { return ui::textWidth(t, size, text->font); });
        text->setText(tag.text);
        text->fontSize = tag.fontSize;
    }
}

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
    if (!name.empty() && std::all_of(name.begin(), name.end(), invisible)) {
        return {NameProblem::Invisible, ""};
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
