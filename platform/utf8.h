// UTF-8 as the game checks it: names a grown-up types, text an input script
// types.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ft::utf8 {

// The code point that starts at byte `at` of `text` and how many bytes it
// takes; nothing when no valid one starts there (see decode).
struct CodePoint {
    char32_t value = 0;
    std::size_t bytes = 1;
};
std::optional<CodePoint> decodeAt(std::string_view text, std::size_t at);
// Appends the UTF-8 of one valid code point.
void append(std::string& out, char32_t codePoint);

// The code points of `text`; nothing when it is not valid UTF-8 (a stray or
// cut sequence, an overlong form, a surrogate, or a value above U+10FFFF).
std::optional<std::u32string> decode(std::string_view text);
// The UTF-8 of `codePoints`, which must be valid code points.
std::string encode(std::u32string_view codePoints);

}  // namespace ft::utf8
