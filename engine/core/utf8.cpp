// Strict UTF-8 decoding and encoding (platform/utf8.h).
#include "platform/utf8.h"

namespace ft::utf8 {

// Turns UTF-8 into code points and back, refusing malformed input instead of replacing it. This
// function reads one code point and reports how many bytes it took, which decode() uses to step
// through a whole text. The index must lie inside the text, since the lead byte is read unchecked.
// Encoding goes through append(), one code point at a time.
std::optional<CodePoint> decodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return CodePoint{lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;  // the smallest value of this length: less is overlong
    // The lead byte's high bits give the length, the rest the top of the value: 0xC3 0xA9 starts
    // as 3, then (3 << 6) | 0x29 makes 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
        least = 0x10000;
    } else {
        return std::nullopt;  // a continuation byte or 0xF8..0xFF first
    }
    // The text ends inside the sequence.
    if (at + length > text.size()) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    // Refuses overlong forms (0xC0 0x80 gives 0, below 0x80), surrogates, and values past the last
    // code point (0xF4 0x90 0x80 0x80 gives 0x110000).
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return CodePoint{value, length};
}

// Does not check its input: a surrogate would become three bytes that decodeAt() refuses. 0x20AC
// becomes 0xE2 0x82 0xAC.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// All or nothing: one bad sequence discards what was decoded. Empty text gives an empty string,
// not nullopt.
std::optional<std::u32string> decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<CodePoint> c = decodeAt(text, i);
        if (!c) {
            return std::nullopt;
        }
        out.push_back(c->value);
        i += c->bytes;
    }
    return out;
}

std::string encode(std::u32string_view codePoints) {
    std::string out;
    for (const char32_t c : codePoints) {
        append(out, c);
    }
    return out;
}

}  // namespace ft::utf8
